#pragma once
// The bonus levels' analytics events, through the game's analytics facade. Least form until the bonus levels
// exist: only the greeting's tutorial step is reported.
#include <memory>

#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/ports/analytics/i_bonus_levels_analytics.hpp"
#include "engine/di/deps.hpp"

namespace tessaline::services::backend {

class BonusLevelsAnalytics : public app::ports::analytics::IBonusLevelsAnalytics {
public:
    using Dependencies =
        engine::di::Deps<app::ports::analytics::IAnalytics, engine::di::Optional<app::ports::ads::IAdsEventsProvider>>;
    BonusLevelsAnalytics(std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                         std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEventsProvider)
        : _analytics(std::move(analytics)), _adsEventsProvider(std::move(adsEventsProvider)) {}

    void SendTutorialEvent(int stepTimePassed) override {
        using Params = app::ports::analytics::TutorialStepParams;
        Params params;
        params.placement = Params::TutorialStepPlacement::Level;
        params.stepOrder = 1;
        params.secCount = static_cast<float>(stepTimePassed);
        params.adsRemoved = _adsEventsProvider && _adsEventsProvider->IsAdsRemoved();
        params.type = Params::Type::BonusLevel;
        _analytics->g_tutorial_step(params);
    }

private:
    std::shared_ptr<app::ports::analytics::IAnalytics> _analytics;
    std::shared_ptr<app::ports::ads::IAdsEventsProvider> _adsEventsProvider;
};

}  // namespace tessaline::services::backend
