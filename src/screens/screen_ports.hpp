#pragma once
// What the screens ask of the ads front and of the level analytics. The ads and analytics subsystems bind
// these; until then the menus installer binds the placeholder forms (screens/flow/placeholder_ads.hpp,
// screens/flow/recording_level_analytics.hpp). Main thread only.
#include <string>

#include "app/content/level_records.hpp"
#include "app/save/bonus_level_save_data.hpp"
#include "app/save/fail_showed_info.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::screens {

enum class InterstitialPlacement : int {
    GameOnPlus = 0,
    MainStart = 3,
    PauseMain = 4,
    ResultMain = 5,
    MainContinue = 8,
    PauseRestart = 9,
    ResultStart = 10,
    OutMovesRestart = 12,
    OutLivesRestart = 13,
    PauseBackGame = 14,
};
const char* ToString(InterstitialPlacement placement);

// The ads front (AdsServiceDecorator) as the screens use it.
class IScreenAds {
public:
    virtual ~IScreenAds() = default;
    // True when an ad was shown; callers do not use the result.
    virtual engine::tasks::Task<bool> ShowInterstitialAsync(InterstitialPlacement placement) = 0;
    // True when the reward was earned.
    virtual engine::tasks::Task<bool> ShowRewardedVideoAsync(std::string placement,
                                                             bool usePreviousLevelIndex) = 0;
    // Shows CheckInternetConnectionDialog when no rewarded video could be had.
    virtual void ShowNoInternetConnectionPopupForRewardCheck() = 0;
    virtual bool IsAdsRemoved() const = 0;
};

// StartLevelParams.Placement.
enum class StartLevelPlacement : int { NoLives = 0, NoMoves = 1, Pause = 3, Win = 5, Main = 6 };
const char* ToString(StartLevelPlacement placement);
const char* ToString(app::save::Placement placement);

struct ShuffleParams {
    int levelOrder = 0;
    std::string levelId;
    bool randomLevel = false;
    bool adsRemoved = false;
};
enum class ShuffleAction : int { Shuffle = 0, Restart = 1 };

// The level reports of IAnalyticsByLevelTypeService and the shuffle and haptic reports of IAnalytics.
class ILevelAnalytics {
public:
    virtual ~ILevelAnalytics() = default;
    // "g_start_level" for the loaded level.
    virtual void StartLevelEvent(StartLevelPlacement placement) = 0;
    // "g_fail_level"; the loaded level's type decides, currentLevelType only when none is loaded.
    virtual void FailLevelEvent(app::save::Placement placement, levels::LevelType currentLevelType) = 0;
    virtual void FailDailyLevelOnExit(const app::save::FailShowedInfo& info) = 0;
    // "g_continue_game".
    virtual void ContinueGame(const std::string& levelId) = 0;
    virtual void SecondChanceShowEvent() = 0;
    virtual void SecondChanceActionEvent() = 0;
    virtual void g_shuffle_show(const ShuffleParams& params) = 0;
    virtual void g_shuffle_action(const ShuffleParams& params, ShuffleAction action) = 0;
    // "s_change_haptic": the new vibration state and the stored level index.
    virtual void s_change_haptic(bool hapticNew, int levelOrder) = 0;
};

}  // namespace tessaline::screens
