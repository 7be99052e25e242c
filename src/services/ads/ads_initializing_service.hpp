#pragma once

namespace tessaline::services::ads {

// Least form until the ads core exists.
class AdsInitializingService {
public:
    virtual ~AdsInitializingService() = default;
    // The ads core without ad floors, the marketing events and the analytics ids.
    virtual void Init() { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::services::ads
