#pragma once
// The bonus levels' analytics events, through the game's analytics facade. Least form until the bonus levels
// exist: only the greeting's tutorial step is reported.
#include <memory>

#include "app/services/ads/i_ads_events_provider.hpp"
#include "app/services/analytics/i_analytics.hpp"
#include "app/services/analytics/i_bonus_levels_analytics.hpp"
#include "engine/di/deps.hpp"

namespace tessaline::services::backend {

class BonusLevelsAnalytics : public app::services::analytics::IBonusLevelsAnalytics {
public:
    using Dependencies = engine::di::Deps<app::services::analytics::IAnalytics,
                                          engine::di::Optional<app::services::ads::IAdsEventsProvider>>;
    BonusLevelsAnalytics(std::shared_ptr<app::services::analytics::IAnalytics> analytics,
                         std::shared_ptr<app::services::ads::IAdsEventsProvider> adsEventsProvider)
        : _analytics(std::move(analytics)), _adsEventsProvider(std::move(adsEventsProvider)) {}

    void SendTutorialEvent(int stepTimePassed) override {
        using Params = app::services::analytics::TutorialStepParams;
        Params params;
        params.placement = Params::TutorialStepPlacement::Level;
        params.stepOrder = 1;
        params.secCount = static_cast<float>(stepTimePassed);
        params.adsRemoved = _adsEventsProvider && _adsEventsProvider->IsAdsRemoved();
        params.type = Params::Type::BonusLevel;
        _analytics->g_tutorial_step(params);
    }

private:
    std::shared_ptr<app::services::analytics::IAnalytics> _analytics;
    std::shared_ptr<app::services::ads::IAdsEventsProvider> _adsEventsProvider;
};

}  // namespace tessaline::services::backend
