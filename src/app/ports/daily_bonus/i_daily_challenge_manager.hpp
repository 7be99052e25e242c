#pragma once
// DailyChallengeManager as the level-play states, the screens, the gameplay screen and the forced return to the
// menu see it. Served by the daily_bonus module (features/daily_bonus), bound from the start. Main thread only.
#include <string>

#include "app/ports/levels/level_loader_ports.hpp"
#include "app/save/daily_challenge_data.hpp"
#include "platform/time/date_time.hpp"

namespace tessaline::app::ports::daily_bonus {

// The look of the main menu's daily button.
enum class ButtonState : int { Locked = 0, NewChallenge = 1, ForceChallenge = 2, CompletedChallenge = 3 };

class IDailyChallengeManager {
public:
    virtual ~IDailyChallengeManager() = default;
    // Answers the level of the day record of the selected date (a new record's level when there is none).
    virtual levels::IDailyChallengeLevelSource& LevelSource() = 0;
    virtual float AnalyticsPlayTime() const = 0;
    virtual void SetupPlayTime(float seconds) = 0;
    // Empties words, pluses, lives and time of the day record inserted last (saved).
    virtual void ClearLastSave() = 0;
    // Settles a daily level left unfinished: its day is recorded as skipped, its skip event is sent and the
    // unfinished record is cleared.
    virtual void UpdateUnfinishedData() = 0;
    virtual void SetSkipEventState(bool value) = 0;
    virtual bool SendSkipEventState() const = 0;
    // The skip event of the selected day ("g_skip_level").
    virtual void SendSkipEvent() = 0;
    // The current day record's level id and level index (empty and -1 without a record).
    virtual std::string ActualLevelId() const = 0;
    virtual int ActualLevelIndex() const = 0;

    // The feature gate: switched on remotely, the dates readable and the selected locale listed.
    virtual bool IsFeatureAvailable() const = 0;
    virtual bool IsActivated() const = 0;
    virtual ButtonState GetDailyButtonState() = 0;
    virtual bool IsDailyTutorialAvailable(save::TutorialType type) const = 0;
    // The day chosen in the calendar (unset after a restart until the calendar sets it).
    virtual const platform::time::DateTime& SelectedChallengeDate() const = 0;
    virtual void SetSelectedDate(const platform::time::DateTime& date) = 0;
    // Today's local date, or the window's end date when today lies after it.
    virtual platform::time::DateTime GetToday() const = 0;
};

}  // namespace tessaline::app::ports::daily_bonus
