#pragma once

// Saved state of the daily challenge, kept under "daily_challenge_data" of the player document.
//
// Dates are texts in the fixed invariant form "MM/dd/yyyy HH:mm:ss" (never the process locale); they read back
// from that form or ISO 8601. A date that was never set is null; after ResetData it is "". Date getters answer
// nullopt for a text that is null, empty or not a date. Day keys are the text of the date at midnight.
// Operations that need the current time take it as an argument.

#include <optional>
#include <string>
#include <vector>

#include "app/save/json_record.hpp"
#include "app/save/word_info.hpp"
#include "platform/time/date_time.hpp"

namespace tessaline::app::save {

enum class DayChallengeState : int { Unavailable = 0, Available = 1, Skipped = 2, Completed = 3 };

// Daily, bonus and event tutorials; only the first three belong to the daily record.
enum class TutorialType : int {
    DailyChallengeGreeting = 0,
    DailyChallengeMenu = 1,
    DailyChallengeLevel = 2,
    BonusLevelGreeting = 3,
};

std::string DateText(const platform::time::DateTime& date);
std::string DayKey(const platform::time::DateTime& date);
std::optional<platform::time::DateTime> ParseDateText(const std::optional<std::string>& text);

class DayChallengeData {
public:
    using JsonRecordTag = void;

    DayChallengeData() = default;
    DayChallengeData(int levelIndex, std::string levelId, const platform::time::DateTime& date, DayChallengeState state)
        : daily_challenge_level_index(levelIndex),
          daily_challenge_level_id(std::move(levelId)),
          day_challenge_start_date(DayKey(date)),
          day_challenge_state(state) {}

    int LevelIndex() const { return daily_challenge_level_index; }
    const std::string& LevelId() const { return daily_challenge_level_id; }
    std::optional<platform::time::DateTime> Date() const { return ParseDateText(day_challenge_start_date); }
    DayChallengeState State() const { return day_challenge_state; }
    float LastPlayedLevelTimeSpent() const { return last_played_level_time_spent; }
    void SetLastPlayedLevelTimeSpent(float seconds) { last_played_level_time_spent = seconds; }
    int UndoUsed() const { return undo_used; }
    int ShuffleUsed() const { return shuffle_used; }
    int Pluses() const { return pluses; }
    int Lifes() const { return lifes; }
    const std::optional<std::vector<WordInfo>>& WordsData() const { return words_data; }

    void UpdateData(std::string levelId, DayChallengeState state) {
        daily_challenge_level_id = std::move(levelId);
        day_challenge_state = state;
    }
    // Zeroes pluses, lives and time and empties the word list when there is one.
    void Clear() {
        pluses = 0;
        lifes = 0;
        last_played_level_time_spent = 0;
        if (words_data) words_data->clear();
    }
    void SetWordData(std::vector<WordInfo> words) { words_data = std::move(words); }
    void IncrementShuffleBoosterUsed() { ++shuffle_used; }
    void IncrementUndoBoosterUsed() { ++undo_used; }
    void SetPluses() { ++pluses; }
    void SetLifes() { ++lifes; }
    void SetPlusesCountAfterUndoStep() { --pluses; }

    bool operator==(const DayChallengeData&) const = default;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("daily_challenge_level_index", s.daily_challenge_level_index);
        v("daily_challenge_level_id", s.daily_challenge_level_id);
        v("day_challenge_start_date", s.day_challenge_start_date);
        v("day_challenge_state", s.day_challenge_state);
        v("last_played_level_time_spent", s.last_played_level_time_spent);
        v("undo_used", s.undo_used);
        v("shuffle_used", s.shuffle_used);
        v("pluses", s.pluses);
        v("lifes", s.lifes);
        v("words_data", s.words_data);
    }

private:
    int daily_challenge_level_index = 0;
    std::string daily_challenge_level_id;
    std::optional<std::string> day_challenge_start_date;
    DayChallengeState day_challenge_state = DayChallengeState::Unavailable;
    float last_played_level_time_spent = 0;
    int undo_used = 0;
    int shuffle_used = 0;
    int pluses = 0;
    int lifes = 0;
    std::optional<std::vector<WordInfo>> words_data;
};

class UnfinishedDailyPlayData {
public:
    using JsonRecordTag = void;

    std::optional<platform::time::DateTime> UnfinishedPlayDate() const {
        return ParseDateText(daily_challenge_unfinished_play_date);
    }
    void SetUnfinishedPlayDate(const platform::time::DateTime& date) {
        daily_challenge_unfinished_play_date = DateText(date);
    }
    const std::string& UnfinishedLevelId() const { return daily_challenge_unfinished_level_id; }
    void SetUnfinishedLevelId(std::string id) { daily_challenge_unfinished_level_id = std::move(id); }
    int MistakesDone() const { return daily_challenge_unfinished_mistakes_done; }
    void SetMistakesDone(int n) { daily_challenge_unfinished_mistakes_done = n; }
    int BoostersUsed() const { return daily_challenge_unfinished_boosters_used; }
    void SetBoostersUsed(int n) { daily_challenge_unfinished_boosters_used = n; }
    int BroomBoosterUsed() const { return daily_challenge_unfinished_broom_booster_used; }
    void SetBroomBoosterUsed(int n) { daily_challenge_unfinished_broom_booster_used = n; }

    // Clears both texts, the mistakes and the boosters; the broom count stays.
    void Reset() {
        daily_challenge_unfinished_play_date = "";
        daily_challenge_unfinished_level_id.clear();
        daily_challenge_unfinished_mistakes_done = 0;
        daily_challenge_unfinished_boosters_used = 0;
    }

    bool operator==(const UnfinishedDailyPlayData&) const = default;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("daily_challenge_unfinished_play_date", s.daily_challenge_unfinished_play_date);
        v("daily_challenge_unfinished_level_id", s.daily_challenge_unfinished_level_id);
        v("daily_challenge_unfinished_mistakes_done", s.daily_challenge_unfinished_mistakes_done);
        v("daily_challenge_unfinished_boosters_used", s.daily_challenge_unfinished_boosters_used);
        v("daily_challenge_unfinished_broom_booster_used", s.daily_challenge_unfinished_broom_booster_used);
    }

private:
    std::optional<std::string> daily_challenge_unfinished_play_date = std::string();
    std::string daily_challenge_unfinished_level_id;
    int daily_challenge_unfinished_mistakes_done = 0;
    int daily_challenge_unfinished_boosters_used = 0;
    int daily_challenge_unfinished_broom_booster_used = 0;
};

class DailyChallengeData {
public:
    using JsonRecordTag = void;
    using DaysMap = OrderedMap<DayChallengeData>;

    std::optional<platform::time::DateTime> StartDate() const { return ParseDateText(daily_challenge_start_date); }
    std::optional<platform::time::DateTime> EndDate() const { return ParseDateText(daily_challenge_end_date); }
    // The stored texts of the window, as written.
    const std::optional<std::string>& StartDateText() const { return daily_challenge_start_date; }
    const std::optional<std::string>& EndDateText() const { return daily_challenge_end_date; }
    std::optional<platform::time::DateTime> LastDailyForceDate() const {
        return ParseDateText(daily_challenge_force_today_date);
    }
    std::optional<platform::time::DateTime> SelectedChallengeDate() const {
        return ParseDateText(selected_challenge_date);
    }
    std::optional<platform::time::DateTime> ActivationDate() const {
        return ParseDateText(daily_challenge_start_date_time);
    }
    // Made (without a write) when missing.
    UnfinishedDailyPlayData& GetUnfinishedDailyPlayData() {
        if (!daily_challenge_data) daily_challenge_data = std::make_shared<UnfinishedDailyPlayData>();
        return *daily_challenge_data;
    }
    DaysMap& DaysData() { return daily_challenge_data_list; }
    const DaysMap& DaysData() const { return daily_challenge_data_list; }
    bool TodayDailyForce() const { return daily_challenge_force_today; }
    int BroomBoosterUsing() const { return broom_booster_using; }
    const std::vector<TutorialType>& Tutorials() const { return daily_challenge_tutorials; }

    // The activation moment (UTC) into the activation and the force-date texts.
    void Activate(const platform::time::DateTime& utcNow);
    // Only when no start is stored: the first day of the current UTC month.
    void SetStartDay(const platform::time::DateTime& utcNow);
    void UpdateLastDay(const platform::time::DateTime& date) { daily_challenge_end_date = DateText(date); }
    void UpdateSelectedChallengeDate(const platform::time::DateTime& date) { selected_challenge_date = DateText(date); }
    void CompleteTutorial(TutorialType type);
    bool IsTutorialPassed(TutorialType type) const;
    // Sets the stored day's id and state, or appends a new day with the next index.
    void UpdateChallengeData(const std::string& levelId, const platform::time::DateTime& date, DayChallengeState state);
    DayChallengeData* TryGetDayData(const platform::time::DateTime& date);
    // The day added last, or null.
    DayChallengeData* GetLastSave();
    // A stored day's state; else Available up to today (local calendar day), Unavailable after it.
    DayChallengeState GetChallengeState(const platform::time::DateTime& date,
                                        const platform::time::DateTime& localNow) const;
    int GetLevelIndex(const platform::time::DateTime& date) const;
    int GetLevelNumber(const platform::time::DateTime& date) const { return GetLevelIndex(date) + 1; }
    bool IsActivated() const { return daily_challenge_start_date_time && !daily_challenge_start_date_time->empty(); }
    // True once every day of the window is stored and Completed. False when the window is unknown.
    bool AllChallengesCompleted() const;
    // True after the end date (UTC now), else AllChallengesCompleted().
    bool HasDailyChallengeContent(const platform::time::DateTime& utcNow) const;
    void ResetData();
    void ResetUnfinishedPlayData() { GetUnfinishedDailyPlayData().Reset(); }
    void UpdateTodayForce(const platform::time::DateTime& date);
    void UpdateTodayForce(bool flag) { daily_challenge_force_today = flag; }
    void UpdateUnfinishedData(const platform::time::DateTime& date, const std::string& levelId);
    void UpdateUnfinishedData(int mistakesDone, int boostersUsed, int broomBoosterUsed);
    bool IsUnfinishedPlayDataExists() const {
        return daily_challenge_data && !daily_challenge_data->UnfinishedLevelId().empty();
    }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("daily_challenge_data_list", s.daily_challenge_data_list);
        v("daily_challenge_start_date_time", s.daily_challenge_start_date_time);
        v("daily_challenge_end_date", s.daily_challenge_end_date);
        v("daily_challenge_start_date", s.daily_challenge_start_date);
        v("daily_challenge_tutorials", s.daily_challenge_tutorials);
        v("daily_challenge_force_today", s.daily_challenge_force_today);
        v("daily_challenge_force_today_date", s.daily_challenge_force_today_date);
        v("daily_challenge_data", s.daily_challenge_data);
        v("broom_booster_using", s.broom_booster_using);
        v("selected_challenge_date", s.selected_challenge_date);
    }

private:
    DaysMap daily_challenge_data_list;
    std::optional<std::string> daily_challenge_start_date_time;
    std::optional<std::string> daily_challenge_end_date;
    std::optional<std::string> daily_challenge_start_date;
    std::vector<TutorialType> daily_challenge_tutorials;
    bool daily_challenge_force_today = false;
    std::optional<std::string> daily_challenge_force_today_date;
    std::shared_ptr<UnfinishedDailyPlayData> daily_challenge_data = std::make_shared<UnfinishedDailyPlayData>();
    int broom_booster_using = 0;
    std::optional<std::string> selected_challenge_date;
};

}  // namespace tessaline::app::save
