#pragma once

namespace tessaline::app::ports::ads {

// Starts the ads core. Bound under its class, single.
class AdsInitializingService {
public:
    virtual ~AdsInitializingService() = default;
    // The ads core without ad floors, the marketing events and the analytics ids.
    virtual void Init() = 0;
};

}  // namespace tessaline::app::ports::ads
