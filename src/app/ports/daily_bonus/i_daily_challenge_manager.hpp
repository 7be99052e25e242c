#pragma once
// DailyChallengeManager as the level-play states, the screens and the forced return to the menu see it.
// Served by the daily_bonus module (features/daily_bonus).
#include <string>

#include "app/ports/levels/level_loader_ports.hpp"

namespace tessaline::app::ports::daily_bonus {

class IDailyChallengeManager {
public:
    virtual ~IDailyChallengeManager() = default;
    // Answers the level of the day record of the selected date (none when the save has no record).
    virtual levels::IDailyChallengeLevelSource& LevelSource() = 0;
    virtual float AnalyticsPlayTime() const = 0;
    virtual void SetupPlayTime(float seconds) = 0;
    virtual void ClearLastSave() = 0;
    // Settles a daily level left unfinished: its day is recorded as skipped and the unfinished record cleared.
    virtual void UpdateUnfinishedData() = 0;
    virtual void SetSkipEventState(bool value) = 0;
    // The current day record's level id and level index.
    virtual std::string ActualLevelId() const = 0;
    virtual int ActualLevelIndex() const = 0;
};

}  // namespace tessaline::app::ports::daily_bonus
