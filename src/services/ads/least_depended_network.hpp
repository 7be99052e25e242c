#pragma once
#include "app/ports/ads/i_depended_network.hpp"

namespace tessaline::services::ads {

// Least form: no ad network yet.
class LeastDependedNetwork : public app::ports::ads::IDependedNetwork {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::services::ads
