#pragma once
#include "app/ports/ads/i_ads_events_provider.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"

namespace tessaline::services::ads {

// Least form until purchases exist: ads are never removed.
class AdsEventServices : public engine::di::IInitializable,
                         public engine::di::IDisposable,
                         public app::ports::ads::IAdsEventsProvider {
public:
    void Initialize() override {}
    void Dispose() override {}
    bool IsAdsRemoved() const override { return false; }
};

}  // namespace tessaline::services::ads
