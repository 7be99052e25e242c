#pragma once
// The player's scores: the running score and best chain multiplier of the level in play, and the bests of
// today, this week, this month and all time with flags telling which of them the last completed level beat.
// Main loop only.
#include "app/save/event_data.hpp"

namespace tessaline::app::ports::score {

// The best of one period and whether the last completed level beat it.
struct ScoreViewData {
    bool IsNew = false;
    int Value = 0;
    bool operator==(const ScoreViewData&) const = default;
};

class IScoreService {
public:
    virtual ~IScoreService() = default;
    // Subscribes the score service to the gameplay signals it counts.
    virtual void Initialize() = 0;
    virtual save::ScoreData& ScoreData() = 0;
    // The running score of the remembered level kind.
    virtual int ScoreValue() = 0;
    // The best multiplier of the remembered level kind.
    virtual int ComboMultiplier() = 0;
    virtual ScoreViewData TodayScore() = 0;
    virtual ScoreViewData WeeklyScore() = 0;
    virtual ScoreViewData MonthlyScore() = 0;
    virtual ScoreViewData AllTimeScore() = 0;
};

}  // namespace tessaline::app::ports::score
