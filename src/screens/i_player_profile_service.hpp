#pragma once

namespace tessaline::screens {

class IPlayerProfileService {
public:
    virtual ~IPlayerProfileService() = default;
    // Reads the build number and the profile counters.
    virtual void Initialize() = 0;
};

// Least form until the profile counters exist.
class LeastPlayerProfileService : public IPlayerProfileService {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::screens
