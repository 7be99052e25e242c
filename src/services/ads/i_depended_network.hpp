#pragma once

namespace tessaline::services::ads {

// The header-bidding ad network loaded before each ad.
class IDependedNetwork {
public:
    virtual ~IDependedNetwork() = default;
    virtual void Initialize() = 0;
};

// Least form: no ad network yet.
class LeastDependedNetwork : public IDependedNetwork {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::services::ads
