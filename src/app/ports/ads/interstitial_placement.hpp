#pragma once

namespace tessaline::app::ports::ads {

// The interstitial placements; an ad payload carries the member's name.
enum class InterstitialPlacement : int {
    GameOnPlus = 0,
    GameFinish = 1,
    GameFinishDaily = 2,
    MainStart = 3,
    PauseMain = 4,
    ResultMain = 5,
    ResultMainBonus = 6,
    ResultMainDaily = 7,
    MainContinue = 8,
    PauseRestart = 9,
    ResultStart = 10,
    DailyStart = 11,
    OutMovesRestart = 12,
    OutLivesRestart = 13,
    PauseBackGame = 14,
    EventStart = 15,
};

// The member's name ("GameOnPlus", ...); "Unknown" outside the enumeration.
const char* ToString(InterstitialPlacement placement);

}  // namespace tessaline::app::ports::ads
