/*
 * Carries out the changes and lookups on the saved live-event and score records. EventData works
 * mainly by event id: it walks one of its lists, skips null entries and hands the change to the
 * matching EventInfo, which checks a stage index before handing it to the Stage. An id or date
 * that is not found changes nothing and is not reported. RelinkSharedRecords belongs right after
 * loading, because several operations touch one list and count on the others holding the same
 * objects. The score functions share one search by date and overwrite the entry it finds.
 */
#include "app/save/event_data.hpp"

#include <algorithm>

#include "app/save/data_log.hpp"

namespace tessaline::app::save {

// Rewards Puzzle and Hint give "Puzzle, Hint"; a stage without rewards gives an empty text.
std::string Stage::GetRewardsInString() const {
    std::string text;
    for (RewardType r : rewards) {
        if (!text.empty()) text += ", ";
        switch (r) {
            case RewardType::Puzzle:
                text += "Puzzle";
                break;
            case RewardType::Hint:
                text += "Hint";
                break;
            default:
                // A reward with no name above is written as its number, so the text still has one
                // entry per reward, in stored order.
                text += std::to_string(static_cast<int>(r));
                break;
        }
    }
    return text;
}

EventInfo::EventInfo(std::string name, std::string id, bool isActive, const std::vector<int>& resourceCountOnLevel,
                     int resourceMultiplier, platform::time::DateTime startDate, platform::time::DateTime endDate,
                     std::string resourcesId, const std::vector<config::StageInfo>& stageInfos)
    : active(isActive),
      event_id(std::move(id)),
      event_name(std::move(name)),
      resources_id(std::move(resourcesId)),
      resource_count_on_level(resourceCountOnLevel),
      resource_multiplier(resourceMultiplier),
      start_date(startDate),
      end_date(endDate) {
    // Each stage takes its target and rewards from the config; its progress flags keep their
    // defaults: unfinished, not yet shown, rewards not received.
    for (const auto& info : stageInfos)
        stages.emplace_back(info.ResourceCount(), info.RewardTypes(), info.RewardCount());
}

int EventInfo::GetFinishedStagesCount() const {
    return static_cast<int>(std::count_if(stages.begin(), stages.end(), [](const Stage& s) { return s.Finished(); }));
}

void EventInfo::FinishStage(int stage) {
    // The index is tested first because operator[] does not check it. With three stages, 0 to 2
    // are accepted, while -1 and 3 do nothing.
    if (stage >= 0 && stage < static_cast<int>(stages.size())) stages[stage].Finish();
}
void EventInfo::FirstShow(int stage) {
    if (stage >= 0 && stage < static_cast<int>(stages.size())) stages[stage].FirstShow();
}
void EventInfo::ReceiveReward(int stage) {
    if (stage >= 0 && stage < static_cast<int>(stages.size())) stages[stage].ReceiveReward();
}

void LevelResourcesInfo::UpdateResourcesOnLevel(int collected, int phase) {
    // The size is cast to int so that a negative phase is compared as a signed number. With an
    // empty list even phase 0 is refused.
    if (phase < 0 || phase >= static_cast<int>(resources_count.size())) {
        DataLogWarning("LevelResourcesInfo", "Phase " + std::to_string(phase) + " is outside the " +
                                                 std::to_string(resources_count.size()) + " phases of level \"" +
                                                 level_id + "\"; nothing changed");
        return;
    }
    // Counts of 5 and 3 become 5 and 1 when 2 are collected in phase 1.
    resources_count[phase] -= collected;
}

// Only the counters and the level's phase counts go; the event lists, tutorial flags and
// win-screen record are kept.
void EventData::ClearEventData() {
    collected_resources_all_level = 0;
    collected_resources = 0;
    event_screen_last_resource_count = 0;
    ClearLevelResourcesInfo();
}

void EventData::UpdateResourcesOnLevel(int collected, int phase) {
    // A record made here has no phases, so the call below logs a warning and changes nothing;
    // making it avoids a null dereference.
    if (!level_resources_info) level_resources_info = std::make_shared<LevelResourcesInfo>();
    level_resources_info->UpdateResourcesOnLevel(collected, phase);
}

bool EventData::IsEventFinished(const std::string& id) const {
    return std::any_of(finishedEventsIds.begin(), finishedEventsIds.end(),
                       [&](const EventInfoPtr& e) { return e && e->EventId() == id; });
}

// The record stays owned by the events list, and the result is null when no id matches. If an id
// occurs twice, operations built on this change the earlier record alone.
EventInfo* EventData::FirstWithId(const std::string& id) {
    for (auto& e : events)
        if (e && e->EventId() == id) return e.get();
    return nullptr;
}

// Searches currentActiveEvents, not events, so the new date shows in the events list only where
// both hold the same object.
void EventData::UpdateEndDate(const std::string& id, const platform::time::DateTime& date) {
    for (auto& e : currentActiveEvents)
        if (e && e->EventId() == id) e->UpdateEndDate(date);
}

// Marks every record with this id, unlike the stage operations, which stop at the first.
void EventData::SetUpEndedPopupShowValue(const std::string& id) {
    for (auto& e : events)
        if (e && e->EventId() == id) e->SetUpEndedPopupShowValue();
}

void EventData::SetUpStartPopupShowValue(const std::string& id) {
    for (auto& e : events)
        if (e && e->EventId() == id) e->SetUpStartPopupShowValue();
}

void EventData::SetupFirstPlayLevel(const EventInfo& info) {
    const std::string id = info.EventId();
    for (auto& e : events)
        if (e && e->EventId() == id) e->SetupFirstPlayLevel();
}

void EventData::DeactivateEvent(const EventInfo& info) {
    // The id must be a copy: info may be a record that only currentActiveEvents still owns, and
    // the erase below can destroy it while later entries are being compared.
    const std::string id = info.EventId();
    for (auto& e : events)
        if (e && e->EventId() == id) e->DeactivateEvent();
    // The record leaves the active list but stays in events, now inactive, with its stages and
    // flags intact.
    std::erase_if(currentActiveEvents, [&](const EventInfoPtr& e) { return e && e->EventId() == id; });
}

void EventData::FinishStage(const std::string& id, int stage) {
    if (EventInfo* e = FirstWithId(id)) e->FinishStage(stage);
}
void EventData::FirstShow(const std::string& id, int stage) {
    if (EventInfo* e = FirstWithId(id)) e->FirstShow(stage);
}
void EventData::ReceiveReward(const std::string& id, int stage) {
    if (EventInfo* e = FirstWithId(id)) e->ReceiveReward(stage);
}
void EventData::CompleteAnimationShowed(const std::string& id) {
    if (EventInfo* e = FirstWithId(id)) e->CompleteAnimationShowed();
}
void EventData::CompleteGameplayTutorial(const std::string& id, bool showed) {
    if (EventInfo* e = FirstWithId(id)) e->GameplayTutorialShowSetState(showed);
}

std::vector<EventInfoPtr> EventData::GetActiveEvents() const {
    std::vector<EventInfoPtr> result;
    for (const auto& e : events)
        if (e && e->Active()) result.push_back(e);
    return result;
}

std::vector<EventInfoPtr> EventData::GetFinishedEvents() const {
    std::vector<EventInfoPtr> result;
    for (const auto& e : finishedEventsIds) {
        if (!e) continue;
        // Resources ids A, B, A give the first two records; the later A is dropped even if its
        // event id differs.
        bool listed = std::any_of(result.begin(), result.end(),
                                  [&](const EventInfoPtr& r) { return r->ResourcesId() == e->ResourcesId(); });
        if (!listed) result.push_back(e);
    }
    return result;
}

void EventData::RelinkSharedRecords() {
    // The pointer is taken by reference, so assigning to it redirects the list entry itself.
    auto relink = [this](EventInfoPtr& copy) {
        if (!copy) return;
        for (const auto& original : events) {
            if (original && original->EventId() == copy->EventId() && original->StartDate() == copy->StartDate() &&
                original.get() != copy.get()) {
                // Only a copy with the same contents is the same record; a differing one stays separate.
                if (*original == *copy) copy = original;
                // The first other record with the same id and start date settles the matter,
                // whether or not its contents were equal.
                return;
            }
        }
    };
    for (auto& e : currentActiveEvents) relink(e);
    for (auto& e : finishedEventsIds) relink(e);
    if (win_screen_event_info) {
        // Relinking works on a local pointer, because the getter gives only const access to the
        // stored one.
        EventInfoPtr info = win_screen_event_info->GetEventInfo();
        relink(info);
        // This compares object identity, not contents. The record is rebuilt in place since it has
        // no setter for its event, and the three counts are carried over.
        if (info != win_screen_event_info->GetEventInfo())
            *win_screen_event_info = WinScreenEventInfo(info, win_screen_event_info->CollectedResources(),
                                                        win_screen_event_info->CollectedResourcesOnLevel(),
                                                        win_screen_event_info->UnusedResources());
    }
}

namespace {
// The return type follows the list: a const list yields a pointer to const for the getters, a
// mutable one a pointer the update functions can write through.
template <class List, class Get>
auto FindByDate(List& list, const platform::time::DateTime& date, Get get) -> decltype(&*list.begin()) {
    // The first entry with equal ticks wins. The pointer leads into the vector, so appending an
    // entry can invalidate it.
    for (auto& e : list)
        if (get(e).Ticks() == date.Ticks()) return &e;
    return nullptr;
}
}  // namespace

const TodayScoreData* ScoreData::GetTodayScore(const platform::time::DateTime& date) const {
    return FindByDate(today_score, date, [](const TodayScoreData& e) { return e.DateTime; });
}
const PeriodData* ScoreData::GetWeeklyScore(const platform::time::DateTime& start) const {
    return FindByDate(weekly_score, start, [](const PeriodData& e) { return e.StartDateTime; });
}
const PeriodData* ScoreData::GetMonthlyScore(const platform::time::DateTime& start) const {
    return FindByDate(monthly_score, start, [](const PeriodData& e) { return e.StartDateTime; });
}

// Replaces the score without adding to it or comparing it with the old one. A date with no entry
// is ignored, so SetupNewTodayScore has to come first.
void ScoreData::UpdateTodayScore(const platform::time::DateTime& date, int score) {
    if (auto* e = FindByDate(today_score, date, [](const TodayScoreData& x) { return x.DateTime; }))
        e->UpdateScoreValue(score);
}
void ScoreData::UpdateWeeklyScore(const platform::time::DateTime& start, int score) {
    if (auto* e = FindByDate(weekly_score, start, [](const PeriodData& x) { return x.StartDateTime; }))
        e->UpdateScoreValue(score);
}
void ScoreData::UpdateMonthlyScore(const platform::time::DateTime& start, int score) {
    if (auto* e = FindByDate(monthly_score, start, [](const PeriodData& x) { return x.StartDateTime; }))
        e->UpdateScoreValue(score);
}

}  // namespace tessaline::app::save
