#pragma once
#include "app/services/ads/i_depended_network.hpp"

namespace tessaline::services::ads {

// Least form: no ad network yet.
class LeastDependedNetwork : public app::services::ads::IDependedNetwork {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::services::ads
