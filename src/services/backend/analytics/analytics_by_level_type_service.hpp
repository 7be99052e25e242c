#pragma once
// The level-lifecycle events with the facts of the level being played, per level type: the default level's
// progress in the player save, the daily level's attempt counters and day record, the bonus level's save data.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
    // The loaded level of a report and its facts.
    struct LevelReport {
        levels::LevelInfoPtr level;
        LevelFacts facts;
    };

    LevelFacts FactsOf(levels::LevelType type, const levels::LevelInfo* level);
    // The preamble of a report on the loaded level: without one, logs `warning` and answers none; otherwise runs
    // `beforeFacts` on the level, takes its facts, and fills the report's level fields (order, id, generated,
    // seed, daily and bonus flags, theme) and its common fields, each one the report has.
    template <class P>
    std::optional<LevelReport> BeginLevelReport(P& params, std::string_view warning,
                                                const std::function<void(const levels::LevelInfo&)>& beforeFacts = {});
    int DailyLevelOrder(const platform::time::DateTime& date);
    int DailySeconds(const platform::time::DateTime& date);
    int DailyShuffles();
    // The fields many reports share (ads removed, the live event, the broom stock), each one the report has.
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
