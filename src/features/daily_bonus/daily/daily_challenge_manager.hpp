#pragma once
// DailyChallengeManager: the logic of the daily challenge. One puzzle per calendar day inside a window that
// starts on the first day of a UTC month and is as long as the daily level sequence; "today" is the local date
// of the game's clock, and the last day stays playable until the end of that local day. It gates the feature,
// activates it at the configured level, keeps one record per played day, picks each day's level, chooses the
// main menu's daily button, raises the once-a-day forced offer, settles a daily level left unfinished, follows
// the words of a running daily level for the clues and counts the per-attempt numbers of the daily analytics.
// Every stored date is the invariant text of the save (app/save/daily_challenge_data.hpp). Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/config_providers_fwd.hpp"
#include "app/content/level_database.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "app/save/json_record.hpp"
#include "app/save/user_fwd.hpp"
#include "app/signals/feature_signals.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "engine/di/injected.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/task.hpp"
#include "features/daily_bonus/clues/clue_pool.hpp"
#include "features/daily_bonus/daily/daily_challenge_analytics.hpp"
#include "features/daily_bonus/daily/daily_challenge_config.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::game {
class IGamePlayFieldHandler;
}

namespace tessaline::features::daily_bonus {

class DailyChallengeCluesGenerator;

using ButtonState = app::ports::daily_bonus::ButtonState;
using app::save::DayChallengeData;
using app::save::DayChallengeState;
using app::save::TutorialType;
using platform::time::DateTime;

class DailyChallengeManager : public app::ports::daily_bonus::IDailyChallengeManager,
                              public levels::IDailyChallengeLevelSource,
                              public engine::di::IInitializable,
                              public engine::di::IDisposable {
public:
    // The rewarded placement of one more clue.
    static constexpr const char* GetMoreClues = "get_more_daily_clues";
    static constexpr const char* IgnoreKey = "ignore";

    using Dependencies =
        engine::di::Injected<app::save::User, engine::signals::SignalBus, DailyChallengeConfig,
                             app::config::DailySettingsConfigProvider, app::ports::ads::AdsServiceDecorator,
                             configs::SOLevels, app::ports::ads::IAdsEventsProvider, platform::time::IClock,
                             platform::storage::IKeyValueStore, engine::localization::LocalizationSettings,
                             DailyChallengeCluesGenerator, app::ports::analytics::IAnalytics>;
    explicit DailyChallengeManager(Dependencies deps);
    ~DailyChallengeManager() override;

    void Initialize() override;
    void Dispose() override;

    // ---- the contract of the callers outside the module
    levels::IDailyChallengeLevelSource& LevelSource() override { return *this; }
    float AnalyticsPlayTime() const override { return static_cast<float>(_analyticsData.PlayTime); }
    void SetupPlayTime(float seconds) override { _analyticsData.SetUpPlayTime(seconds); }
    void ClearLastSave() override;
    void UpdateUnfinishedData() override;
    void SetSkipEventState(bool value) override { _skipEventSend = value; }
    bool SendSkipEventState() const override { return _skipEventSend; }
    void SendSkipEvent() override;
    std::string ActualLevelId() const override;
    int ActualLevelIndex() const override;
    bool IsFeatureAvailable() const override;
    bool IsActivated() const override;
    ButtonState GetDailyButtonState() override;
    bool IsDailyTutorialAvailable(TutorialType type) const override;
    const DateTime& SelectedChallengeDate() const override { return _selectedChallengeDate; }
    void SetSelectedDate(const DateTime& date) override;
    DateTime GetToday() const override;
    levels::LevelInfoPtr GetDailyChallengeLevel() override { return GetDailyChallengeLevel(GetActualDailyData()); }

    // ---- the module's own operations
    const std::shared_ptr<ClueList>& ActiveClues() const { return _activeClues; }
    DailyChallengeAnalyticsData& AnalyticsData() { return _analyticsData; }
    DailyChallengeAnalytics& GetDailyChallengeAnalytics() { return *_dailyChallengeAnalytics; }
    const engine::scene::ObjectPtr<engine::scene::Component>& DailyChallengeCalendar() const {
        return _challengeCalendar;
    }
    const levels::LevelInfoPtr& LevelInfo() const { return _levelInfo; }
    game::IGamePlayFieldHandler* GamePlayFieldManager() const;
    bool SkipEventState() const { return _skipEventSend; }
    const WordsMap& GameFieldWords() const { return _gameFieldWords; }
    const WordsMap& CombinedWords() const { return _combinedWords; }

    // Fixes the window: the start day once, the end day at every run. Any failure switches the feature off for
    // the run and changes nothing.
    void GetLastDayForDailyChallenge();
    bool IsDailyChallengeForced();
    bool IsRewardedStart() const;
    // The record of the selected date, or null.
    DayChallengeData* GetActualDailyData() const;
    std::string GetNextAvailableChallengeLevelId(const DayChallengeData* day);
    levels::LevelInfoPtr GetDailyChallengeLevel(DayChallengeData* day);
    void UpdateChallengeData(const std::string& levelId, const DateTime& date, DayChallengeState state);
    void ResetDailyChallengeUnfinishedData();
    void SkipChallengeOnDestroy();
    bool LevelIsDailyChallenge() const;
    void GenerateClues();
    engine::tasks::Task<void> GenerateAdditionalClue();
    bool IsAddCluePossible() const;
    void ResetDictionaries();
    // The state of a day: its record's, else Available up to local today and Unavailable after it.
    DayChallengeState GetChallengeState(const DateTime& date) const;
    // Local today (midnight) on the game's clock.
    DateTime LocalToday() const;
    platform::time::IClock& Clock() const { return *_deps.Get<platform::time::IClock>(); }
    const DailyChallengeConfig& Config() const { return *_deps.Get<DailyChallengeConfig>(); }
    app::save::User& User() const { return *_deps.Get<app::save::User>(); }

    // Tests: the source of the random level index past the end of the sequence (0 .. count - 1).
    void SetRandomIndex(std::function<int(int count)> random) { _randomIndex = std::move(random); }

private:
    std::vector<std::string> DailySequence() const;
    void OnLevelLoaded(const levels::LevelInfoPtr& level);
    void OnLevelCompleted(const levels::LevelInfoPtr& level);
    void OnGameFieldReady(const engine::scene::ObjectPtr<engine::scene::Component>& field);
    void UpdateAvailableWords();
    void WordsCombined(const app::signals::PresenterList& words);
    void CopyCountersToUnfinished();
    void Save();

    Dependencies _deps;
    WordsMap _gameFieldWords;
    WordsMap _combinedWords;
    std::shared_ptr<ClueList> _activeClues = std::make_shared<ClueList>();
    DailyChallengeAnalyticsData _analyticsData;
    std::unique_ptr<DailyChallengeAnalytics> _dailyChallengeAnalytics;
    engine::scene::ObjectPtr<engine::scene::Component> _gamePlayFieldManager;
    levels::LevelInfoPtr _levelInfo;
    DateTime _selectedChallengeDate;
    engine::scene::ObjectPtr<engine::scene::Component> _challengeCalendar;
    bool _skipEventSend = true;
    bool _problemWithDate = false;
    bool _menuSeen = false;
    std::function<int(int)> _randomIndex;
    std::vector<engine::signals::Subscription> _subscriptions;
};

}  // namespace tessaline::features::daily_bonus
