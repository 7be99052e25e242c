/*
 * Keeps the daily challenge's day records, tutorial list and dates, with dates stored as text.
 * Each day has one record, found through DayKey, so lookups ignore the time of day.
 * UpdateChallengeData creates or changes records, and the state, index and completion queries read
 * them. The details of an unfinished play sit in a separate object reached through
 * GetUnfinishedDailyPlayData.
 */
#include "app/save/daily_challenge_data.hpp"

#include <algorithm>

#include "app/save/save_json_types.hpp"

namespace tessaline::app::save {

using platform::time::DateTime;

std::string DateText(const DateTime& date) { return date.ToInvariantString(); }
// Drops the time first, so 08:00 and 23:00 of one day give the same key.
std::string DayKey(const DateTime& date) { return date.Date().ToInvariantString(); }

// Missing and empty text both mean unset, which matters because ResetData stores empty strings.
std::optional<DateTime> ParseDateText(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    return DateTime::ParseInvariant(*text, SaveTimeZone());
}

void DailyChallengeData::Activate(const DateTime& utcNow) {
    daily_challenge_start_date_time = DateText(utcNow);
    daily_challenge_force_today_date = DateText(utcNow);
}

// Sets the start once, to the first of the month: a first call on 17 May stores 1 May. Later calls
// change nothing until ResetData empties the text.
void DailyChallengeData::SetStartDay(const DateTime& utcNow) {
    if (daily_challenge_start_date && !daily_challenge_start_date->empty()) return;
    daily_challenge_start_date = DateText(DateTime(utcNow.Year(), utcNow.Month(), 1));
}

// The check keeps each type in the list at most once, however often it is completed.
void DailyChallengeData::CompleteTutorial(TutorialType type) {
    if (!IsTutorialPassed(type)) daily_challenge_tutorials.push_back(type);
}

bool DailyChallengeData::IsTutorialPassed(TutorialType type) const {
    return std::find(daily_challenge_tutorials.begin(), daily_challenge_tutorials.end(), type) !=
           daily_challenge_tutorials.end();
}

void DailyChallengeData::UpdateChallengeData(const std::string& levelId, const DateTime& date,
                                             DayChallengeState state) {
    // A known day keeps its index and place in the list; only level id and state are passed on.
    if (DayChallengeData* day = TryGetDayData(date)) {
        day->UpdateData(levelId, state);
        return;
    }
    // Taken before the insertion, so the first record gets 0 and a fourth gets 3.
    int index = static_cast<int>(daily_challenge_data_list.Size());
    daily_challenge_data_list.Set(DayKey(date), DayChallengeData(index, levelId, date, state));
}

// Null when the day has no record. The pointer leads into the stored list, so changes through it
// alter the save data; do not hold it across ResetData.
DayChallengeData* DailyChallengeData::TryGetDayData(const DateTime& date) {
    return daily_challenge_data_list.Find(DayKey(date));
}

DayChallengeData* DailyChallengeData::GetLastSave() {
    if (daily_challenge_data_list.Empty()) return nullptr;
    return &daily_challenge_data_list.Back().second;
}

// A stored record wins even for a future day. Without one, whole days are compared, so today at
// 23:00 is already Available at 08:00.
DayChallengeState DailyChallengeData::GetChallengeState(const DateTime& date, const DateTime& localNow) const {
    if (const DayChallengeData* day = daily_challenge_data_list.Find(DayKey(date))) return day->State();
    return date.Date() <= localNow.Date() ? DayChallengeState::Available : DayChallengeState::Unavailable;
}

// A day without a record also gives 0, the same value as the first record's index.
int DailyChallengeData::GetLevelIndex(const DateTime& date) const {
    const DayChallengeData* day = daily_challenge_data_list.Find(DayKey(date));
    return day ? day->LevelIndex() : 0;
}

bool DailyChallengeData::AllChallengesCompleted() const {
    auto start = StartDate();
    auto end = EndDate();
    if (!start || !end) return false;
    // Counts the days between the ends, one less than the days in the window: 1 to 31 March gives
    // 30, so at least 31 records are needed.
    long long n = (end->Date() - start->Date()).Days();
    if (static_cast<long long>(daily_challenge_data_list.Size()) <= n) return false;
    for (const auto& [key, day] : daily_challenge_data_list)
        if (day.State() != DayChallengeState::Completed) return false;
    return true;
}

// True once the end has passed or every day is completed; without an end date both tests fail.
bool DailyChallengeData::HasDailyChallengeContent(const DateTime& utcNow) const {
    auto end = EndDate();
    if (end && utcNow > *end) return true;
    return AllChallengesCompleted();
}

void DailyChallengeData::ResetData() {
    daily_challenge_data_list = DaysMap();
    daily_challenge_tutorials = std::vector<TutorialType>();
    daily_challenge_start_date_time = "";
    daily_challenge_start_date = "";
    daily_challenge_end_date = "";
    daily_challenge_force_today_date = "";
    daily_challenge_force_today = false;
    GetUnfinishedDailyPlayData().Reset();
}

// Compares the full value, time included, and rewrites the text only when it differs or is unset.
void DailyChallengeData::UpdateTodayForce(const DateTime& date) {
    auto last = LastDailyForceDate();
    if (!last || *last != date) daily_challenge_force_today_date = DateText(date);
}

void DailyChallengeData::UpdateUnfinishedData(const DateTime& date, const std::string& levelId) {
    auto& unfinished = GetUnfinishedDailyPlayData();
    unfinished.SetUnfinishedPlayDate(date);
    unfinished.SetUnfinishedLevelId(levelId);
}

// Sets only the counters; the day and level id come from the other overload, and neither call
// touches the other's values.
void DailyChallengeData::UpdateUnfinishedData(int mistakesDone, int boostersUsed, int broomBoosterUsed) {
    auto& unfinished = GetUnfinishedDailyPlayData();
    unfinished.SetMistakesDone(mistakesDone);
    unfinished.SetBoostersUsed(boostersUsed);
    unfinished.SetBroomBoosterUsed(broomBoosterUsed);
}

}  // namespace tessaline::app::save
