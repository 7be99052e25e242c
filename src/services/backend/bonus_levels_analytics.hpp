#pragma once
// The bonus levels' analytics events; a failed bonus level is stored in the bonus save (SaveBonusLevelFailedFlag)
// and reported from there at the next main menu. The greeting's tutorial step goes through the game's analytics
// facade; the offer, skip and fail reports go to the analytics front with their parameters in the reports'
// order ("True"/"False" for flags).
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/analytics/analytics_service_wrapper.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/ports/analytics/i_bonus_levels_analytics.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/ports/score/i_score_service.hpp"
#include "app/save/user_fwd.hpp"
#include "engine/di/deps.hpp"

namespace tessaline::services::backend {

class BonusLevelsAnalytics : public app::ports::analytics::IBonusLevelsAnalytics {
public:
    using Dependencies =
        engine::di::Deps<app::ports::analytics::IAnalytics, app::ports::analytics::AnalyticsServiceWrapper,
                         app::save::User, levels::ILevelLoader, app::ports::ads::IAdsEventsProvider,
                         app::ports::events::IEventService, app::ports::score::IScoreService>;
    BonusLevelsAnalytics(std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                         std::shared_ptr<app::ports::analytics::AnalyticsServiceWrapper> front,
                         std::shared_ptr<app::save::User> user, std::shared_ptr<levels::ILevelLoader> levelLoader,
                         std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEventsProvider,
                         std::shared_ptr<app::ports::events::IEventService> eventService,
                         std::shared_ptr<app::ports::score::IScoreService> scoreService);

    void SendBonusLevelProposalShow(const std::string& themes) override;
    void SendBonusLevelActionEvent(app::ports::analytics::BonusOfferAction action, const std::string& themes) override;
    void SendSkipEvent(int levelNumber, const std::string& levelId, int boostersUsed, int mistakesDone) override;
    void SendTutorialEvent(int stepTimePassed) override;
    void SaveBonusLevelFailedFlag() override;
    void SendSavedBonusLevelFailedLevel() override;

    // A level's categories as "-A-B" and their word count.
    static std::pair<std::string, int> CategoriesOf(const levels::LevelInfo& level);

private:
    void Send(const std::string& name, const nlohmann::ordered_json& parameters);

    std::shared_ptr<app::ports::analytics::IAnalytics> _analytics;
    std::shared_ptr<app::ports::analytics::AnalyticsServiceWrapper> _front;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<app::ports::ads::IAdsEventsProvider> _adsEventsProvider;
    std::shared_ptr<app::ports::events::IEventService> _eventService;
    std::shared_ptr<app::ports::score::IScoreService> _scoreService;
};

}  // namespace tessaline::services::backend
