/*
 * Declares the sender of the bonus levels' analytics events behind the IBonusLevelsAnalytics port.
 * The Send methods take what the event needs from the caller, while the failed-level pair takes no
 * arguments and therefore works from saved state. The object holds its seven collaborators through
 * shared pointers received in the constructor.
 */
#pragma once
// The bonus levels' analytics events through the game's analytics facade; a failed bonus level is stored in the
// bonus save (SaveBonusLevelFailedFlag) and reported from there at the next main menu.
#include <memory>
#include <string>

#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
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
        engine::di::Deps<app::ports::analytics::IAnalytics, app::save::User, levels::ILevelLoader,
                         app::ports::ads::IAdsEventsProvider, app::ports::events::IEventService,
                         app::ports::score::IScoreService, app::ports::analytics::IAnalyticsByLevelTypeService>;
    // The parameters stand in the same order as the types in Dependencies, and the fields below
    // follow that order too. Change the list and this signature together, because the list
    // describes what the constructor is to receive.
    BonusLevelsAnalytics(std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                         std::shared_ptr<app::save::User> user, std::shared_ptr<levels::ILevelLoader> levelLoader,
                         std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEventsProvider,
                         std::shared_ptr<app::ports::events::IEventService> eventService,
                         std::shared_ptr<app::ports::score::IScoreService> scoreService,
                         std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> levelAnalytics);

    void SendBonusLevelProposalShow(const std::string& themes) override;
    void SendBonusLevelActionEvent(app::ports::analytics::BonusOfferAction action, const std::string& themes) override;
    void SendSkipEvent(int levelNumber, const std::string& levelId, int boostersUsed, int mistakesDone) override;
    void SendTutorialEvent(int stepTimePassed) override;
    // First half of a pair with SendSavedBonusLevelFailedLevel: the failure is recorded here and
    // sent by the other call, so a change to what is saved affects both.
    void SaveBonusLevelFailedFlag() override;
    void SendSavedBonusLevelFailedLevel() override;

private:
    std::shared_ptr<app::ports::analytics::IAnalytics> _analytics;
    // Only the forwarding header of User is included here. A shared_ptr may hold an incomplete
    // type, but code that reads the user's members needs the full definition.
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<app::ports::ads::IAdsEventsProvider> _adsEventsProvider;
    std::shared_ptr<app::ports::events::IEventService> _eventService;
    std::shared_ptr<app::ports::score::IScoreService> _scoreService;
    std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> _levelAnalytics;
};

}  // namespace tessaline::services::backend
