/*
 * Maps each interstitial placement to the text that an ad payload carries. The returned pointers
 * are string literals: they stay valid for the whole run and must not be freed.
 */
#include "app/ports/ads/interstitial_placement.hpp"

namespace tessaline::app::ports::ads {

// The texts repeat the member names by hand, so a renamed member keeps its old payload text until
// its string is changed too. A new member needs a case here, or it is reported as "Unknown".
const char* ToString(InterstitialPlacement placement) {
    switch (placement) {
        case InterstitialPlacement::GameOnPlus:
            return "GameOnPlus";
        case InterstitialPlacement::GameFinish:
            return "GameFinish";
        case InterstitialPlacement::GameFinishDaily:
            return "GameFinishDaily";
        case InterstitialPlacement::MainStart:
            return "MainStart";
        case InterstitialPlacement::PauseMain:
            return "PauseMain";
        case InterstitialPlacement::ResultMain:
            return "ResultMain";
        case InterstitialPlacement::ResultMainBonus:
            return "ResultMainBonus";
        case InterstitialPlacement::ResultMainDaily:
            return "ResultMainDaily";
        case InterstitialPlacement::MainContinue:
            return "MainContinue";
        case InterstitialPlacement::PauseRestart:
            return "PauseRestart";
        case InterstitialPlacement::ResultStart:
            return "ResultStart";
        case InterstitialPlacement::DailyStart:
            return "DailyStart";
        case InterstitialPlacement::OutMovesRestart:
            return "OutMovesRestart";
        case InterstitialPlacement::OutLivesRestart:
            return "OutLivesRestart";
        case InterstitialPlacement::PauseBackGame:
            return "PauseBackGame";
        case InterstitialPlacement::EventStart:
            return "EventStart";
    }
    // No member has this name, so the text marks a value outside the enumeration, such as 16.
    return "Unknown";
}

}  // namespace tessaline::app::ports::ads
