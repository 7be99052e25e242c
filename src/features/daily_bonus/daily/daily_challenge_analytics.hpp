#pragma once
// The daily challenge's analytics: the per-attempt counters and the calendar, skip and tutorial events, sent
// through the game's analytics facade.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/save/user_fwd.hpp"
#include "platform/time/date_time.hpp"

namespace tessaline::app::ports::ads {
class IAdsEventsProvider;
}
namespace tessaline::app::ports::analytics {
class IAnalytics;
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

class DailyChallengeAnalytics {
public:
    // currentLevelId and playTime read the manager's current level and counters at send time.
    DailyChallengeAnalytics(std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                            std::shared_ptr<app::save::User> user,
                            std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEvents,
                            std::function<std::string()> currentLevelId, std::function<int()> playTime);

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
    bool AdsRemoved() const;

    std::shared_ptr<app::ports::analytics::IAnalytics> _analytics;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::ports::ads::IAdsEventsProvider> _adsEvents;
    std::function<std::string()> _currentLevelId;
    std::function<int()> _playTime;
};

}  // namespace tessaline::features::daily_bonus
