#pragma once

namespace tessaline::app::ports::ads {

// The header-bidding ad network loaded before each ad.
class IDependedNetwork {
public:
    virtual ~IDependedNetwork() = default;
    virtual void Initialize() = 0;
};

}  // namespace tessaline::app::ports::ads
