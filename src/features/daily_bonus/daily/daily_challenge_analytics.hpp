#pragma once
// The daily challenge's analytics: the per-attempt counters and the calendar, skip and tutorial events. The
// events go to the sink (the game's analytics facade); each is one name with its parameters in order.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/save/user_fwd.hpp"
#include "platform/time/date_time.hpp"

namespace tessaline::app::ports::ads {
class IAdsEventsProvider;
}

namespace tessaline::features::daily_bonus {

// The counters of the current attempt at a level; never saved.
struct DailyChallengeAnalyticsData {
    int MistakesDone = 0;
    int BoostersUsed = 0;
    int BroomBoosterUsing = 0;
    int SecondChances = 0;
    int PlayTime = 0;

    void Reset() { *this = DailyChallengeAnalyticsData(); }
    void AddMistake() { ++MistakesDone; }
    void AddUsedBooster() { ++BoostersUsed; }
    void AddSecondChance() { ++SecondChances; }
    void AddUsedBroomBooster() { ++BroomBoosterUsing; }
    void SetUpPlayTime(float seconds) { PlayTime = static_cast<int>(seconds); }
};

struct DailyAnalyticsEvent {
    using Value = std::variant<int, bool, std::string>;
    std::string name;
    std::vector<std::pair<std::string, Value>> parameters;
};

class DailyChallengeAnalytics {
public:
    using Sink = std::function<void(const DailyAnalyticsEvent&)>;
    // currentLevelId and playTime read the manager's current level and counters at send time.
    DailyChallengeAnalytics(std::shared_ptr<app::save::User> user,
                            std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEvents,
                            std::function<std::string()> currentLevelId, std::function<int()> playTime);

    // Without a sink set the events are written to the log.
    void SetSink(Sink sink) { _sink = std::move(sink); }

    // "g_calendar_show" / "g_calendar_action" ("play" or "close"): level_order = number of day records.
    void SendCalendarShow();
    void SendCalendarAction(const std::string& action);
    // The skip event of the selected date, with the unfinished record's boosters and mistakes.
    void SendSkipEvent(const platform::time::DateTime& selectedDate);
    // The skip event of a stored unfinished day.
    void SendSkipEvent(const platform::time::DateTime& date, const std::string& levelId, int boostersUsed,
                       int mistakesDone);
    // "g_skip_level".
    void SkipEvent(int levelOrder, const std::string& levelId, int boostersUsed, int mistakesDone);
    // The daily tutorials: "g_daily_announce_popup_show", "g_daily_announce_popup_action", "g_daily_tutorial_step".
    void SendAnnouncePopupShow();
    void SendAnnouncePopupAction(const std::string& action);
    void SendTutorialStep(int stepOrder, float seconds);
    // The level order the daily tutorials report: the level index, one less without level progress.
    int TutorialLevelOrder() const;

private:
    void Send(DailyAnalyticsEvent event);
    bool AdsRemoved() const;

    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::ports::ads::IAdsEventsProvider> _adsEvents;
    std::function<std::string()> _currentLevelId;
    std::function<int()> _playTime;
    Sink _sink;
};

}  // namespace tessaline::features::daily_bonus
