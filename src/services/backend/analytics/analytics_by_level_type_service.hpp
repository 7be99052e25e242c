#pragma once
// The level-lifecycle events with the facts of the level being played, per level type: the default level's
// progress in the player save, the daily level's attempt counters and day record, the bonus level's save data.
#include <memory>
#include <string>
#include <utility>

#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "app/ports/analytics/i_daily_challenge_analytics_source.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/ports/score/i_score_service.hpp"
#include "app/save/user_fwd.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/di/deps.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::services::backend::analytics {

class AnalyticsByLevelTypeService : public app::ports::analytics::IAnalyticsByLevelTypeService {
public:
    static constexpr int StartLevelDelayMs = 600;

    using Dependencies = engine::di::Deps<app::ports::analytics::IDailyChallengeAnalyticsSource,
                                          app::ports::analytics::IAnalytics, levels::ILevelLoader, app::save::User,
                                          app::ports::ads::IAdsEventsProvider, app::states::TickableManager,
                                          app::ports::events::IEventService, app::ports::score::IScoreService>;
    AnalyticsByLevelTypeService(std::shared_ptr<app::ports::analytics::IDailyChallengeAnalyticsSource> daily,
                                std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                                std::shared_ptr<levels::ILevelLoader> levelLoader,
                                std::shared_ptr<app::save::User> user,
                                std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEventsProvider,
                                std::shared_ptr<app::states::TickableManager> tickableManager,
                                std::shared_ptr<app::ports::events::IEventService> eventService,
                                std::shared_ptr<app::ports::score::IScoreService> scoreService);
    ~AnalyticsByLevelTypeService() override;

    void ShopShowEvent() override;
    void SecondChanceActionEvent() override;
    void SecondChanceShowEvent() override;
    void FinishLevelEvent() override;
    void StartLevelEvent(app::ports::analytics::StartLevelParams::Placement placement) override;
    void FailLevelEvent(app::save::Placement placement, levels::LevelType currentLevelType) override;
    std::pair<std::string, int> GetAllCategoriesFromLevelForAnalytics(const levels::LevelInfo* levelInfo) override;
    void ContinueGame(const std::string& levelId) override;
    void FailDailyLevelOnExit(const app::save::FailShowedInfo& info) override;
    void RowsAddedEvent() override;

    // The facts of one level type.
    struct LevelFacts {
        int levelOrder = 0;
        int seedId = 0;
        int hintsUsed = 0;
        int mistakes = 0;
        int secondChances = 0;
        int shufflesUsed = 0;
        int broomsUsed = 0;
        int secondsSpent = 0;
        bool dailyLevel = false;
        bool bonusLevel = false;
        std::string bonusLevelTheme;
    };

private:
    LevelFacts FactsOf(levels::LevelType type, const levels::LevelInfo* level);
    int DailyLevelOrder(const platform::time::DateTime& date);
    int DailySeconds(const platform::time::DateTime& date);
    int DailyShuffles();
    template <class P>
    void FillCommon(P& params);
    engine::tasks::Task<void> StartLevelEventAsync(app::ports::analytics::StartLevelParams::Placement placement);

    std::shared_ptr<app::ports::analytics::IDailyChallengeAnalyticsSource> _daily;
    std::shared_ptr<app::ports::analytics::IAnalytics> _analytics;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::ports::ads::IAdsEventsProvider> _adsEventsProvider;
    std::shared_ptr<app::states::TickableManager> _tickableManager;
    std::shared_ptr<app::ports::events::IEventService> _eventService;
    std::shared_ptr<app::ports::score::IScoreService> _scoreService;
    // Cleared when the service goes, so a start event still waiting sends nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace tessaline::services::backend::analytics
