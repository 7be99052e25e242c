#pragma once

// The player save: one document under the key "user" of the key-value store, read once at construction and
// written whole (indented JSON). Operations mark it changed (Save); with deferred writes (the game, through
// UserSaveSchedule) it is written once at the end of the frame, else at once with a store flush.
//
// Loading never throws. A stored value that is not a text, a text that is not a JSON object and an object with no
// member the record knows are each logged, kept aside (numbered copies under "user_unreadable", see
// KeepUnreadableSave) and the record starts fresh; a member of the wrong type is skipped with a warning, and a
// number outside its range (save_ranges.hpp) is corrected with a warning. Main thread only.
//
// Signals: the handlers OnLevelLoaded, OnBoosterApplied, OnTurnProcessed and OnTurnEnded are subscribed by the
// wiring; what the record fires goes through UserSignals.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/config_providers_fwd.hpp"
#include "app/save/bonus_level_save_data.hpp"
#include "app/save/daily_challenge_data.hpp"
#include "app/save/event_data.hpp"
#include "app/save/fail_showed_info.hpp"
#include "app/save/level_loader_state.hpp"
#include "app/save/level_progress.hpp"
#include "engine/di/deps.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::app::save {

inline constexpr const char* kUserKey = "user";
inline constexpr const char* kUserUnreadableKey = "user_unreadable";
// Copies of unreadable saves kept: "user_unreadable" (the newest), then "user_unreadable_1" to "_4".
inline constexpr int kUserUnreadableCopies = 5;

// Size cap of one kept copy: a longer text keeps its first and last kUserUnreadableCopyCap / 2 bytes, with a line
// between them giving the length of the whole and of the part left out.
inline constexpr std::size_t kUserUnreadableCopyCap = 256 * 1024;

// The key of copy `copy` (0 is the newest) of an unreadable save.
std::string UnreadableSaveKey(int copy);
// The text a copy keeps of `text` (the text itself up to kUserUnreadableCopyCap).
std::string UnreadableSaveCopy(const std::string& text);
// Keeps the text (capped, see UnreadableSaveCopy) as the newest copy of an unreadable save, moving the older
// copies up and dropping the oldest beyond kUserUnreadableCopies; then flushes the store.
void KeepUnreadableSave(platform::storage::IKeyValueStore& store, const std::string& text);

// Marker of persisted records.
class IPersistent {
public:
    virtual ~IPersistent() = default;
};

struct GarbageCategoryData {
    using JsonRecordTag = void;
    bool garbage_gameplay_tutorial_complete = false;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("garbage_gameplay_tutorial_complete", s.garbage_gameplay_tutorial_complete);
    }
};

// Signals the record fires; unset ones are not fired.
struct UserSignals {
    std::function<void()> boosterAmountChanged;             // BoosterSignal.BoosterAmountChanged
    std::function<void()> shuffleBoosterAmountChanged;      // ShuffleBoosterSignals.ShuffleBoosterAmountChanged
    std::function<void()> broomBoosterAmountChanged;        // BroomBoosterSignal.BroomBoosterAmountChanged
    std::function<void(LevelProgress&)> saveLevelProgress;  // GameplaySignal.SaveLevelProgress
    std::function<void()> saveLevelWords;                   // DailyChallengeSignals.SaveLevelWords
};

class User : public IPersistent {
public:
    using JsonRecordTag = void;
    using LevelType = levels::LevelType;
    using DateTime = platform::time::DateTime;
    using Dependencies = engine::di::Deps<platform::storage::IKeyValueStore, ILevelLoaderState,
                                          config::ShuffleConfigProvider, config::HintDataConfigProvider,
                                          config::TrashCategoryConfigProvider, config::HapticConfigProvider>;

    User(std::shared_ptr<platform::storage::IKeyValueStore> store, std::shared_ptr<ILevelLoaderState> levelLoader,
         std::shared_ptr<config::ShuffleConfigProvider> shuffleConfigProvider,
         std::shared_ptr<config::HintDataConfigProvider> hintDataConfigProvider,
         std::shared_ptr<config::TrashCategoryConfigProvider> trashCategoryConfigProvider,
         std::shared_ptr<config::HapticConfigProvider> hapticConfigProvider, UserSignals signals = {});

    // Marks the document changed. With deferred writes it is written by the next WritePending (the end of the
    // frame); without, it is written and the store flushed at once.
    void Save();
    void MarkDirty() { Save(); }
    bool IsDirty() const { return _dirty; }
    // Writes the document under "user" when it was marked since the last write and its text differs from the
    // stored one: one set of the store (one committed transaction, kept by a killed process once the store has
    // written it). True when it wrote.
    bool WritePending();
    // WritePending, then the store's flush (kept through a power loss). With deferred writes the flush runs in
    // the background (the store logs a failure) and this answers true; without, it is waited for, and false
    // when it failed.
    bool Checkpoint();
    // True when a change asks for a checkpoint at the next frame end (a won level); Checkpoint clears it.
    bool CheckpointDue() const { return _checkpointDue; }
    // Deferred writes on or off; what is pending when they go off waits for the next Save or Checkpoint.
    void SetWritesDeferred(bool deferred) { _writesDeferred = deferred; }
    bool WritesDeferred() const { return _writesDeferred; }
    // Fills this record from the stored document, when there is one.
    void Load();
    void Dispose() { _signals = {}; }
    void SetSignals(UserSignals signals) { _signals = std::move(signals); }
    // The document as Save writes it.
    std::string ToJsonText() const;

    // Signal handlers.
    void OnLevelLoaded(const levels::LevelInfoPtr& level);
    void OnBoosterApplied();
    void OnTurnProcessed(bool isTurnSuccessful, LevelType levelType);
    void OnTurnEnded();

    // Level index, progress and time. While a won level waits for its win screen (CompleteLevel), LevelIndex()
    // is still the won level's index; the stored document already holds the next one.
    int LevelIndex() const { return _wonLevelIndex.value_or(current_level_index); }
    void SetLevelIndex(int value);
    // The default level at LevelIndex() is won: its progress is cleared and the next index is stored in the same
    // save, so a stop at any moment afterwards resumes at the next level. LevelIndex() keeps the won index until
    // SetLevelIndex; until another level is loaded, no progress record is made for the won field.
    void CompleteLevel();
    // The progress record of the current default level (made, without a write, when missing); null while a
    // daily or bonus level is loaded.
    std::shared_ptr<save::LevelProgress> LevelProgress();
    bool HasLevelProgress();
    void SetWordDataForShuffle(std::vector<WordInfo> words, save::LevelProgress::WordsByCategory wordsByCategory);
    void UpdateCategoriesInfoForIndicator(std::vector<CategoriesInfo> entries);
    void ClearLevelProgress();
    void OnPlusClick(LevelType levelType);
    const levels::LevelInfoPtr& PreviousLevelInfo() const { return previous_level_info; }
    void SetPreviousLevelInfo(levels::LevelInfoPtr level);
    float LastPlayedLevelTimeSpent() const { return last_played_level_time_spent; }
    void SetLastPlayedLevelTimeSpent(float seconds);
    bool AnimationPlayed() const { return animation_played; }
    void SetUpAnimationPlayedState(bool flag);
    int BroomBoosterUsing() const { return broom_booster_using; }

    // Booster stocks.
    int GetBoosterCount();
    void ChangeBoosterCount(int amount);
    int ShuffleCount() { return GetShuffleBoosterCount(); }
    int GetShuffleBoosterCount();
    void SetShuffleBooster(int value);
    void OnShuffleApplied(LevelType levelType);
    int GetBroomBoosterCount();
    void SetBroomBoosterValue();
    void OnBroomBoosterApplied();
    void ChangeBroomBoosterCount(int count);

    // Tutorials.
    bool IsTutorialFinished() const { return tutorial_finished; }
    // Finishing the tutorial also moves a level index still on the tutorial (0) to the first level, in the same
    // save: a stop before the tutorial's win screen never leaves the tutorial field to be played as a level.
    void SetIsTutorialFinished(bool value);
    bool IsTutorialFromSettings() const { return tutorial_from_settings; }
    void SetIsTutorialFromSettings(bool value);
    float LastPlayedLevelTimeSpentTutorial() const { return last_played_level_time_spent_tutorial; }
    void SetLastPlayedLevelTimeSpentTutorial(float seconds);
    std::vector<TutorialType>& TutorialsData();
    void CompleteTutorial(TutorialType type);
    void CompleteDailyChallengeTutorial(TutorialType type);
    bool IsTutorialPassed(TutorialType type) const;
    save::GarbageCategoryData& GarbageCategoryData();
    void CompleteGarbageGameplayTutorial();

    // Popups, fail screens, haptics, events.
    bool IsRated() const { return is_rated; }
    void SetIsRated(bool value);
    int PreviousRateView() const { return previous_rate_view; }
    void SetPreviousRateView(int value);
    bool IsLikeTessalineShowed() const { return is_like_tessaline_showed; }
    void SetIsLikeTessalineShowed(bool value);
    bool FailShowed() const { return fail_showed; }
    void SetFailShowed(bool value);
    const std::shared_ptr<save::FailShowedInfo>& FailShowedInfo() const { return fail_showed_info; }
    void SetFailShowedInfo(std::shared_ptr<save::FailShowedInfo> info);
    bool HapticState();
    void SetHapticState(bool flag);
    bool LevelShouldBeReset() const { return level_should_be_reset; }
    // Store transactions already granted (the last 500), kept in the same save as their grant.
    bool IsTransactionGranted(const std::string& transactionId) const;
    void AddGrantedTransaction(const std::string& transactionId);
    void SetLevelShouldBeResetValue(bool value);
    void SetLevelShouldBeReset(bool flag);

    // Daily challenge.
    save::DailyChallengeData& DailyChallengeData();
    void SaveDailyChallengeData() { Save(); }
    void UpdateDailyChallengeUnfinishedData(const DateTime& date, const std::string& levelId);
    void UpdateForcedDailyData(bool flag);
    void SetWordDataForShuffleDaily(std::vector<WordInfo> words);

    // Bonus levels.
    BonusLevelSaveData& BonusLevelData();
    void ActivateBonusLevelFeature(int amount);
    void IncrementBonusLevelProgress();
    void IncrementLastTimeBonusLevels();
    void ResetLastTimeBonusLevels();
    void ResetBonusLevelData();
    void SaveStartedBonusLevelData(const std::string& levelId, const std::string& themes);
    void AddBonusLevelMistake();
    void AddUsedBroomBooster();
    void AddBonusLevelUsedBooster();
    void AddBonusLevelSecondChance();
    void ResetBonusLevelAnalyticsData();
    void SetBonusLevelRestartFlag();
    void ResetBonusLevelRestartFlag();
    void SetBonusLevelFailedFlag(int levelNumber, const std::string& levelId, int seedId, bool generated, int hintsUsed,
                                 int mistakes, int secondChances, Placement placement, const std::string& categories,
                                 int wordsCount, const std::string& themes, int broomsUsed);
    void ResetBonusLevelFailedFlag();

    // Events.
    save::EventData& EventData();
    void AddEventInfo(EventInfoPtr info);
    void AddActiveEvent(EventInfoPtr info);
    void AddFinishedEvent(EventInfoPtr info);
    void DeactivateEvent(const EventInfo& info);
    void SetupFirstPlayLevel(const EventInfo& info);
    void SetDefaultEventAsFinished();
    void CompleteEventTutorial();
    void CompleteEventHandTutorial();
    void ClearCollectedResourcesOnLevel();
    void ClearEventData();
    void SetGoToEventClicked(bool state);
    void UpdateEndDate(const std::string& id, const DateTime& date);
    void CompleteGameplayTutorial(const std::string& id, bool showed);
    void CompleteAnimationShowed(const std::string& id);
    void SetUpEndedPopupShowValue(const std::string& id);
    void SetUpStartPopupShowValue(const std::string& id);
    void FinishStage(const std::string& id, int stage);
    void FirstShow(const std::string& id, int stage);
    void ReceiveReward(const std::string& id, int stage);
    void SetUpResourcesOnLevel(const std::string& levelId, std::vector<int> counts);
    void UpdateResourcesOnLevel(int collected, int phase);
    void CollectResources(int n);
    void UpdateResourcesOnLevel(int n);
    void UpdateAllResources(int n);
    void UpdateEventScreenLastResourceCount(int n);
    void SetWinScreenEventInfo(std::shared_ptr<WinScreenEventInfo> info);
    void UpdateCollectedResourcesInWinEventInfo(int n);
    void ClearLevelResourcesInfo();
    std::vector<std::string>& DownloadedBundlesIds();
    void AddDownloadedBundlesId(const std::string& id);
    void RemoveDownloadedBundleId(const std::string& id);

    // Scores.
    save::ScoreData& ScoreData();
    void SetupNewTodayScore(const DateTime& date, int score);
    void UpdateTodayScore(const DateTime& date, int score);
    void SetupNewWeeklyScore(const DateTime& start, const DateTime& finish, int score);
    void UpdateWeeklyScore(const DateTime& start, int score);
    void SetupNewMonthlyScore(const DateTime& start, const DateTime& finish, int score);
    void UpdateMonthlyScore(const DateTime& start, int score);
    void UpdateAllTimeScore(int n);
    void SetupCurrentLevelScore(int n);
    void SetupCurrentBonusDailyScore(int n);
    void SetupComboMultiplier(int n);
    void SetupComboBonusDailyMultiplier(int n);
    void ClearCurrentLevelScore();
    void ClearCurrentBonusDailyScore();

    // The reset of the delete-my-data flow as the game specifies it (what it keeps is listed there).
    void ClearData();
    // Delete my data: every member back to its fresh value except the device preference "haptic_state".
    // Nothing is written; the flow wipes the store next, and the next write stores the fresh record.
    void ResetToFresh();

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("current_level_index", s.current_level_index);
        v("terms_accepted", s.terms_accepted);
        v("tutorial_finished", s.tutorial_finished);
        v("is_rated", s.is_rated);
        v("previous_rate_view", s.previous_rate_view);
        v("previous_level_info", s.previous_level_info);
        v("level_progress", s.level_progress);
        v("daily_challenge_data", s.daily_challenge_data);
        v("bonus_level_data", s.bonus_level_data);
        v("game_tutorials_data", s.game_tutorials_data);
        v("animation_played", s.animation_played);
        v("event_data", s.event_data);
        v("haptic_state", s.haptic_state);
        v("score_data", s.score_data);
        v("garbage_category_data", s.garbage_category_data);
        v("shuffle_count", s.shuffle_count);
        v("broom_booster_count", s.broom_booster_count);
        v("boosters", s.boosters);
        v("fail_showed", s.fail_showed);
        v("fail_showed_info", s.fail_showed_info);
        v("dictionary_tutorial", s.dictionary_tutorial);
        v("current_level_seed_number", s.current_level_seed_number);
        v("broom_booster_using", s.broom_booster_using);
        v("tutorial_from_settings", s.tutorial_from_settings);
        v("is_like_tessaline_showed", s.is_like_tessaline_showed);
        v("last_played_level_time_spent", s.last_played_level_time_spent);
        v("last_played_level_time_spent_tutorial", s.last_played_level_time_spent_tutorial);
        v("downloaded_bundles", s.downloaded_bundles);
        v("level_should_be_reset", s.level_should_be_reset);
        v("granted_transactions", s.granted_transactions);
    }

private:
    void RefreshCachedLevelId();
    int SeedFor(levels::LevelInfo& level);
    std::shared_ptr<save::LevelProgress> MakeProgressFor(levels::LevelInfo& level);
    bool LoadedLevelIs(LevelType type) const;
    bool WonLevelLoaded() const;
    void Fire(const std::function<void()>& signal) {
        if (signal) signal();
    }

    // Stored members, in document order.
    int current_level_index = 0;
    bool terms_accepted = false;
    bool tutorial_finished = false;
    bool is_rated = false;
    int previous_rate_view = 0;
    levels::LevelInfoPtr previous_level_info;
    std::shared_ptr<save::LevelProgress> level_progress;
    std::shared_ptr<save::DailyChallengeData> daily_challenge_data;
    std::shared_ptr<BonusLevelSaveData> bonus_level_data;
    std::optional<std::vector<TutorialType>> game_tutorials_data;
    bool animation_played = false;
    std::shared_ptr<save::EventData> event_data;
    std::optional<std::string> haptic_state;
    std::shared_ptr<save::ScoreData> score_data;
    std::shared_ptr<save::GarbageCategoryData> garbage_category_data;
    OrderedMap<int> shuffle_count;
    OrderedMap<int> broom_booster_count;
    OrderedMap<int> boosters;
    bool fail_showed = false;
    std::shared_ptr<save::FailShowedInfo> fail_showed_info;
    bool dictionary_tutorial = false;
    int current_level_seed_number = 0;
    int broom_booster_using = 0;
    bool tutorial_from_settings = false;
    bool is_like_tessaline_showed = false;
    float last_played_level_time_spent = 0;
    float last_played_level_time_spent_tutorial = 0;
    std::optional<std::vector<std::string>> downloaded_bundles;
    bool level_should_be_reset = false;
    std::vector<std::string> granted_transactions;

    // Never written.
    bool _dirty = false;
    bool _writesDeferred = false;
    bool _checkpointDue = false;
    int _cachedLevelIndex = -1;
    std::string _cachedLevelId;
    mutable std::size_t _lastTextSize = 0;  // size of the last document text, to reserve the next one
    std::string _textBuffer;                // the text of the last write
    int _lastSeed = 0;
    std::optional<int> _wonLevelIndex;  // set by CompleteLevel until SetLevelIndex
    levels::LevelInfoPtr _wonLevel;     // the won level's record until another level is loaded
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<ILevelLoaderState> _levelLoader;
    std::shared_ptr<config::ShuffleConfigProvider> _shuffleConfigProvider;
    std::shared_ptr<config::HintDataConfigProvider> _hintDataConfigProvider;
    std::shared_ptr<config::TrashCategoryConfigProvider> _trashCategoryConfigProvider;
    std::shared_ptr<config::HapticConfigProvider> _hapticConfigProvider;
    UserSignals _signals;
};

}  // namespace tessaline::app::save
