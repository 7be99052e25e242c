/*
 * Holds the saved progress of live events and the score tables. EventData owns the event lists,
 * the collected-resource counters and the record for the win screen; each EventInfo holds its
 * dates, flags and stages. The lists keep shared pointers, so a change made through one list is
 * seen in another only while both point to the same object, which RelinkSharedRecords restores
 * after loading. ScoreData is separate and keeps dated entries beside running values; an entry is
 * appended by a SetupNew method before the matching Update method can change it. Each type lists
 * its saved keys in Fields.
 */
#pragma once

// Live-event state, kept under "event_data" of the player document.
//
// One event record is shared by "events" and "currentActiveEvents" while the game runs; the document writes it
// twice, and loading re-links the copies by (event_id, start date) so they are one record again.

#include <memory>
#include <string>
#include <vector>

#include "app/config/remote_configs.hpp"
#include "app/save/save_json_types.hpp"

namespace tessaline::app::save {

using config::RewardType;

// One step of an event: a resource target, the rewards for it, and three flags. Each flag has a
// method that moves it one way, and none here moves it back, so repeating a call is harmless.
class Stage {
public:
    using JsonRecordTag = void;

    Stage() = default;
    // The flags are left at their defaults, so a stage built from config values starts with no
    // progress.
    Stage(int resourceCount, std::vector<RewardType> rewards, int rewardCount)
        : resource_count(resourceCount), reward_count(rewardCount), rewards(std::move(rewards)) {}

    int ResourceCount() const { return resource_count; }
    int RewardCount() const { return reward_count; }
    const std::vector<RewardType>& Rewards() const { return rewards; }
    bool Finished() const { return finished; }
    bool IsFirstShow() const { return first_show; }
    bool RewardsReceived() const { return rewards_received; }
    void Finish() { finished = true; }
    // Clears the flag: IsFirstShow is true until this has been called once.
    void FirstShow() { first_show = false; }
    void ReceiveReward() { rewards_received = true; }
    // Reward names joined with ", ".
    std::string GetRewardsInString() const;

    // Compares every member, progress flags included. EventInfo's comparison relies on it, so two
    // copies of an event differ as soon as one stage flag does.
    bool operator==(const Stage&) const = default;

    // Pairs each document key with its member. S may be const or not, so one list can serve both a
    // visitor that reads the members and one that fills them. A new member needs a line here to be
    // kept, and changing a key cuts off the value stored under the old one.
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("resource_count", s.resource_count);
        v("reward_count", s.reward_count);
        v("rewards", s.rewards);
        v("finished", s.finished);
        v("first_show", s.first_show);
        v("rewards_received", s.rewards_received);
    }

private:
    int resource_count = 0;
    int reward_count = 0;
    std::vector<RewardType> rewards;
    bool finished = false;
    // Starts true, unlike the other two flags, because it means "not shown yet".
    bool first_show = true;
    bool rewards_received = false;
};

// One run of a live event. The event id and the start date together identify the run when copies
// are matched after loading, and neither has a setter. The popup, animation and tutorial flags
// remember what the player has already seen.
class EventInfo {
public:
    using JsonRecordTag = void;

    EventInfo() = default;
    // Copies the event's settings and turns every config stage into a Stage. The seen flags keep
    // their defaults, so a new record has shown nothing yet.
    EventInfo(std::string name, std::string id, bool active, const std::vector<int>& resourceCountOnLevel,
              int resourceMultiplier, platform::time::DateTime startDate, platform::time::DateTime endDate,
              std::string resourcesId, const std::vector<config::StageInfo>& stages);

    bool Active() const { return active; }
    const std::string& EventId() const { return event_id; }
    const std::string& EventName() const { return event_name; }
    const std::string& ResourcesId() const { return resources_id; }
    bool GameplayTutorialShowed() const { return gameplay_tutorial_showed; }
    bool EndedPopupShowed() const { return ended_popup_showed; }
    bool StartPopupShowed() const { return start_popup_showed; }
    bool CompletedAnimationShowed() const { return completed_animation_showed; }
    const std::vector<int>& ResourceCountOnLevel() const { return resource_count_on_level; }
    bool FirstPlayLevel() const { return first_play_level; }
    int ResourceMultiplier() const { return resource_multiplier; }
    const platform::time::DateTime& StartDate() const { return start_date; }
    const platform::time::DateTime& EndDate() const { return end_date; }
    // Gives direct write access to the stages, without the index check that FinishStage, FirstShow
    // and ReceiveReward make.
    std::vector<Stage>& Stages() { return stages; }
    const std::vector<Stage>& Stages() const { return stages; }

    // End date minus the local time now; negative once ended.
    platform::time::TimeSpan TimeLeft(const platform::time::DateTime& localNow) const { return end_date - localNow; }
    int GetFinishedStagesCount() const;
    // An event with no stages counts as all finished, since 0 equals 0. With three stages it turns
    // true when the third one is finished, in whatever order they were done.
    bool IsAllFinishedStages() const { return GetFinishedStagesCount() == static_cast<int>(stages.size()); }

    // No method sets the flag again; it becomes true only through the constructor or loading.
    void DeactivateEvent() { active = false; }
    void SetupFirstPlayLevel() { first_play_level = false; }
    void SetUpEndedPopupShowValue() { ended_popup_showed = true; }
    void SetUpStartPopupShowValue() { start_popup_showed = true; }
    void CompleteAnimationShowed() { completed_animation_showed = true; }
    // Takes the value from the caller, so unlike the neighbouring flags this one can also be set
    // back to false.
    void GameplayTutorialShowSetState(bool showed) { gameplay_tutorial_showed = showed; }
    // Moves only the end, which changes TimeLeft but not the id and start date used for matching.
    void UpdateEndDate(const platform::time::DateTime& date) { end_date = date; }
    // Stage operations take a stage index of this record; an index outside the stages changes nothing.
    void FinishStage(int stage);
    void FirstShow(int stage);
    void ReceiveReward(int stage);

    // Compares contents, not identity. RelinkSharedRecords uses it to decide whether two separate
    // objects are the same record, so any differing flag, date or stage keeps them apart.
    bool operator==(const EventInfo&) const = default;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("active", s.active);
        v("event_id", s.event_id);
        v("event_name", s.event_name);
        v("resources_id", s.resources_id);
        v("gameplay_tutorial_showed", s.gameplay_tutorial_showed);
        v("ended_popup_showed", s.ended_popup_showed);
        v("start_popup_showed", s.start_popup_showed);
        v("completed_animation_showed", s.completed_animation_showed);
        v("resource_count_on_level", s.resource_count_on_level);
        v("first_play_level", s.first_play_level);
        v("resource_multiplier", s.resource_multiplier);
        v("start_date", s.start_date);
        v("end_date", s.end_date);
        v("stages", s.stages);
    }

private:
    bool active = false;
    std::string event_id;
    std::string event_name;
    std::string resources_id;
    bool gameplay_tutorial_showed = false;
    bool ended_popup_showed = false;
    bool start_popup_showed = false;
    bool completed_animation_showed = false;
    std::vector<int> resource_count_on_level;
    // Reads the other way round from the flags above: true means the first level is still to be
    // played, and SetupFirstPlayLevel clears it.
    bool first_play_level = true;
    int resource_multiplier = 0;
    platform::time::DateTime start_date;
    platform::time::DateTime end_date;
    std::vector<Stage> stages;
};

using EventInfoPtr = std::shared_ptr<EventInfo>;

// Resource counts of one level, one number per phase, with the phase as the index into the list.
// Collecting lowers the number of its phase.
class LevelResourcesInfo {
public:
    using JsonRecordTag = void;

    LevelResourcesInfo() = default;
    // The length of counts fixes which phases are accepted later: two counts allow phases 0 and 1.
    LevelResourcesInfo(std::string levelId, std::vector<int> counts)
        : level_id(std::move(levelId)), resources_count(std::move(counts)) {}

    const std::string& LevelId() const { return level_id; }
    const std::vector<int>& ResourcesCount() const { return resources_count; }
    // resources_count[phase] -= collected; a phase outside the list is logged and changes nothing.
    void UpdateResourcesOnLevel(int collected, int phase);

    bool operator==(const LevelResourcesInfo&) const = default;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("level_id", s.level_id);
        v("resources_count", s.resources_count);
    }

private:
    std::string level_id;
    std::vector<int> resources_count;
};

// The event and the resource numbers for the win screen. It points to an event record rather than
// holding one, so while that record is shared, progress made elsewhere shows up here too.
class WinScreenEventInfo {
public:
    using JsonRecordTag = void;

    WinScreenEventInfo() = default;
    // The argument order differs from the member order: the overall count comes first, then the
    // level's count, then the unused one. All three are int, so swapped arguments would still
    // compile.
    WinScreenEventInfo(EventInfoPtr eventInfo, int collectedResources, int collectedOnLevel, int unusedResources)
        : event_info(std::move(eventInfo)),
          collected_resources_on_level(collectedOnLevel),
          unused_resources(unusedResources),
          collected_resources(collectedResources) {}

    // The pointer cannot be replaced through this getter, but the event it leads to can be
    // changed.
    const EventInfoPtr& GetEventInfo() const { return event_info; }
    int CollectedResourcesOnLevel() const { return collected_resources_on_level; }
    int UnusedResources() const { return unused_resources; }
    int CollectedResources() const { return collected_resources; }
    void UpdateCollectedResources(int n) { collected_resources = n; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("event_info", s.event_info);
        v("collected_resources_on_level", s.collected_resources_on_level);
        v("unused_resources", s.unused_resources);
        v("collected_resources", s.collected_resources);
    }

private:
    EventInfoPtr event_info;
    int collected_resources_on_level = 0;
    int unused_resources = 0;
    int collected_resources = 0;
};

// The root of the live-event state. "events" is the list most operations search,
// "currentActiveEvents" holds the running ones and "finishedEventsIds" the finished ones. Adding
// to one list does not add to the others, so the caller passes the same pointer to each list that
// should share the record.
class EventData {
public:
    using JsonRecordTag = void;

    // Puts a new empty record in place of the old one, so anyone still holding the old pointer
    // keeps the old counts.
    void ClearLevelResourcesInfo() { level_resources_info = std::make_shared<LevelResourcesInfo>(); }
    void ClearCollectedResourcesOnLevel() { collected_resources_all_level = 0; }
    void ClearEventData();
    void CompleteEventTutorial() { tutorial_showed = true; }
    void CompleteEventHandTutorial() { tutorial_hand_showed = true; }
    void SetGoToEventClicked(bool state) { go_to_event_clicked = state; }
    // Adds to the level total, while the one-argument UpdateResourcesOnLevel replaces it: from 5,
    // collecting 3 gives 8, but updating with 3 gives 3.
    void CollectResourcesOnLevel(int n) { collected_resources_all_level += n; }
    void UpdateResourcesOnLevel(int n) { collected_resources_all_level = n; }
    // Shares its name with the setter above but does different work: it subtracts from one phase
    // of the level's counts and leaves the total alone.
    void UpdateResourcesOnLevel(int collected, int phase);
    void UpdateAllResources(int n) { collected_resources = n; }
    void UpdateEventScreenLastResourceCount(int n) { event_screen_last_resource_count = n; }
    // Replaces the counts of whatever level was set before. It has to run before resources are
    // collected by phase, because an empty record accepts no phase.
    void SetUpResourcesOnLevel(const std::string& levelId, std::vector<int> counts) {
        level_resources_info = std::make_shared<LevelResourcesInfo>(levelId, std::move(counts));
    }
    // Appends without looking for an existing record with the same id.
    void AddEventInfo(EventInfoPtr info) { events.push_back(std::move(info)); }
    void AddFinishedEvent(EventInfoPtr info) { finishedEventsIds.push_back(std::move(info)); }
    void AddActiveEvent(EventInfoPtr info) { currentActiveEvents.push_back(std::move(info)); }
    bool IsEventFinished(const std::string& id) const;
    void SetDefaultEventAsFinished() { defaultEventFinished = true; }
    // Passing null removes the win-screen record.
    void SetWinScreenEventInfo(std::shared_ptr<WinScreenEventInfo> info) { win_screen_event_info = std::move(info); }
    void UpdateEndDate(const std::string& id, const platform::time::DateTime& date);
    void SetUpEndedPopupShowValue(const std::string& id);
    void SetUpStartPopupShowValue(const std::string& id);
    void SetupFirstPlayLevel(const EventInfo& info);
    void DeactivateEvent(const EventInfo& info);
    void FinishStage(const std::string& id, int stage);
    void FirstShow(const std::string& id, int stage);
    void ReceiveReward(const std::string& id, int stage);
    void CompleteAnimationShowed(const std::string& id);
    // Sets the flag on the first event with this id, not the flag of the same name in this class.
    void CompleteGameplayTutorial(const std::string& id, bool showed);
    // Goes by the active flag in "events", not by "currentActiveEvents". The list is a new one,
    // but its pointers lead to the live records.
    std::vector<EventInfoPtr> GetActiveEvents() const;
    // Finished records in order, skipping one whose resources id is already listed.
    std::vector<EventInfoPtr> GetFinishedEvents() const;

    // After loading: makes equal records of "currentActiveEvents", "finishedEventsIds" and the win-screen info
    // the same objects as those in "events" again (matched by event id and start date).
    void RelinkSharedRecords();

    bool GoToEventClicked() const { return go_to_event_clicked; }
    bool TutorialShowed() const { return tutorial_showed; }
    bool TutorialHandShowed() const { return tutorial_hand_showed; }
    bool GameplayTutorialShowed() const { return gameplay_tutorial_showed; }
    const std::vector<EventInfoPtr>& Events() const { return events; }
    const std::shared_ptr<LevelResourcesInfo>& LevelResources() const { return level_resources_info; }
    const std::vector<EventInfoPtr>& FinishedEvents() const { return finishedEventsIds; }
    const std::vector<EventInfoPtr>& CurrentActiveEvents() const { return currentActiveEvents; }
    int CollectedResourcesAllLevel() const { return collected_resources_all_level; }
    int CollectedResources() const { return collected_resources; }
    int EventScreenLastResourceCount() const { return event_screen_last_resource_count; }
    // Null until a record has been set or loaded, so check before use.
    const std::shared_ptr<WinScreenEventInfo>& WinScreenEvent() const { return win_screen_event_info; }
    bool DefaultEventFinished() const { return defaultEventFinished; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("go_to_event_clicked", s.go_to_event_clicked);
        v("tutorial_showed", s.tutorial_showed);
        v("tutorial_hand_showed", s.tutorial_hand_showed);
        v("gameplay_tutorial_showed", s.gameplay_tutorial_showed);
        v("events", s.events);
        v("level_resources_info", s.level_resources_info);
        // Despite the key, the list holds whole event records, not ids.
        v("finishedEventsIds", s.finishedEventsIds);
        v("currentActiveEvents", s.currentActiveEvents);
        v("collected_resources_all_level", s.collected_resources_all_level);
        v("collected_resources", s.collected_resources);
        v("event_screen_last_resource_count", s.event_screen_last_resource_count);
        v("win_screen_event_info", s.win_screen_event_info);
        v("defaultEventFinished", s.defaultEventFinished);
    }

private:
    // Gives non-const access to the record for the operations that take an id.
    EventInfo* FirstWithId(const std::string& id);

    bool go_to_event_clicked = false;
    bool tutorial_showed = false;
    bool tutorial_hand_showed = false;
    bool gameplay_tutorial_showed = false;
    std::vector<EventInfoPtr> events;
    // Starts as an empty record rather than null, so it can be read before any level has been set
    // up.
    std::shared_ptr<LevelResourcesInfo> level_resources_info = std::make_shared<LevelResourcesInfo>();
    std::vector<EventInfoPtr> finishedEventsIds;
    std::vector<EventInfoPtr> currentActiveEvents;
    int collected_resources_all_level = 0;
    int collected_resources = 0;
    int event_screen_last_resource_count = 0;
    std::shared_ptr<WinScreenEventInfo> win_screen_event_info;
    bool defaultEventFinished = false;
};

// Best scores of one day (the day at local midnight).
struct TodayScoreData {
    using JsonRecordTag = void;
    // The member has the same name as its type, so the type is written with its full namespace
    // here and in the constructor.
    platform::time::DateTime DateTime;
    int score = 0;

    TodayScoreData() = default;
    TodayScoreData(platform::time::DateTime date, int s) : DateTime(date), score(s) {}
    void UpdateScoreValue(int n) { score = n; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("DateTime", s.DateTime);
        v("score", s.score);
    }
};

// The score of one week or month. The start is what entries are found by; the finish is stored but
// not compared.
struct PeriodData {
    using JsonRecordTag = void;
    platform::time::DateTime StartDateTime;
    platform::time::DateTime FinishDateTime;
    int score = 0;

    PeriodData() = default;
    PeriodData(platform::time::DateTime start, platform::time::DateTime finish, int s)
        : StartDateTime(start), FinishDateTime(finish), score(s) {}
    void UpdateScoreValue(int n) { score = n; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("StartDateTime", s.StartDateTime);
        v("FinishDateTime", s.FinishDateTime);
        v("score", s.score);
    }
};

// Daily, weekly and monthly scores as lists of dated entries, plus the all-time score, the current
// scores and the combo multipliers as plain numbers. Nothing here carries a value from one to
// another: a caller that raises the level score has to update the day, week, month and all-time
// values itself.
class ScoreData {
public:
    using JsonRecordTag = void;

    const std::vector<TodayScoreData>& TodayScore() const { return today_score; }
    const std::vector<PeriodData>& WeeklyScore() const { return weekly_score; }
    const std::vector<PeriodData>& MonthlyScore() const { return monthly_score; }
    int AllTimeScore() const { return all_time_score; }
    int CurrentLevelScore() const { return current_level_score; }
    int CurrentBonusDailyScore() const { return current_bonus_daily_score; }
    int ComboMultiplier() const { return combo_multiplier; }
    int ComboBonusDailyMultiplier() const { return combo_bonus_daily_multiplier; }

    // Lookups by date compare clock values, whatever the kind.
    const TodayScoreData* GetTodayScore(const platform::time::DateTime& date) const;
    // Finds the entry by its exact start, so a date in the middle of the week gives null. The
    // pointer is good only until an entry is added to the weekly list.
    const PeriodData* GetWeeklyScore(const platform::time::DateTime& start) const;
    const PeriodData* GetMonthlyScore(const platform::time::DateTime& start) const;

    // Appends without checking for an entry of the same date. Lookups return the first match, so a
    // second entry for one day would stay hidden behind it; call GetTodayScore first and add only
    // when it is null.
    void SetupNewTodayScore(const platform::time::DateTime& date, int score) { today_score.emplace_back(date, score); }
    void UpdateTodayScore(const platform::time::DateTime& date, int score);
    void SetupNewWeeklyScore(const platform::time::DateTime& start, const platform::time::DateTime& finish, int score) {
        weekly_score.emplace_back(start, finish, score);
    }
    void UpdateWeeklyScore(const platform::time::DateTime& start, int score);
    void SetupNewMonthlyScore(const platform::time::DateTime& start, const platform::time::DateTime& finish,
                              int score) {
        monthly_score.emplace_back(start, finish, score);
    }
    void UpdateMonthlyScore(const platform::time::DateTime& start, int score);
    // Stores the number as given, even when it is lower than the current one.
    void UpdateAllTimeScore(int n) { all_time_score = n; }
    void SetupCurrentLevelScore(int n) { current_level_score = n; }
    void SetupCurrentBonusDailyScore(int n) { current_bonus_daily_score = n; }
    void SetupComboMultiplier(int n) { combo_multiplier = n; }
    void SetupComboBonusDailyMultiplier(int n) { combo_bonus_daily_multiplier = n; }
    // Leaves the combo multiplier as it is; that has its own setter.
    void ClearCurrentLevelScore() { current_level_score = 0; }
    void ClearCurrentBonusDailyScore() { current_bonus_daily_score = 0; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("today_score", s.today_score);
        v("weekly_score", s.weekly_score);
        v("monthly_score", s.monthly_score);
        v("all_time_score", s.all_time_score);
        v("current_level_score", s.current_level_score);
        v("current_bonus_daily_score", s.current_bonus_daily_score);
        v("combo_multiplier", s.combo_multiplier);
        v("combo_bonus_daily_multiplier", s.combo_bonus_daily_multiplier);
    }

private:
    std::vector<TodayScoreData> today_score;
    std::vector<PeriodData> weekly_score;
    std::vector<PeriodData> monthly_score;
    int all_time_score = 0;
    int current_level_score = 0;
    int current_bonus_daily_score = 0;
    int combo_multiplier = 0;
    int combo_bonus_daily_multiplier = 0;
};

}  // namespace tessaline::app::save
