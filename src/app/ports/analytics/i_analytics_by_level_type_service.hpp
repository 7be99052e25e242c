#pragma once
// The level-lifecycle events, with the facts of the level being played gathered per level type. Main thread only.
#include <string>

#include "app/content/level_records.hpp"
#include "app/save/fail_showed_info.hpp"

namespace tessaline::app::ports::analytics {

// StartLevelParams.Placement.
enum class StartLevelPlacement : int { NoLives = 0, NoMoves = 1, Pause = 3, Win = 5, Main = 6 };

class IAnalyticsByLevelTypeService {
public:
    virtual ~IAnalyticsByLevelTypeService() = default;
    // "g_finish_level" of the loaded level's kind.
    virtual void FinishLevelEvent() = 0;
    // "g_start_level" for the loaded level.
    virtual void StartLevelEvent(StartLevelPlacement placement) = 0;
    // "g_fail_level"; the loaded level's type decides, currentLevelType only when none is loaded.
    virtual void FailLevelEvent(save::Placement placement, levels::LevelType currentLevelType) = 0;
    // "g_fail_level" of a daily level left unfinished.
    virtual void FailDailyLevelOnExit(const save::FailShowedInfo& info) = 0;
    // "g_continue_game".
    virtual void ContinueGame(const std::string& levelId) = 0;
    // "g_second_chance_show".
    virtual void SecondChanceShowEvent() = 0;
    // "g_second_chance_action".
    virtual void SecondChanceActionEvent() = 0;
    // "g_rows_added": one plus-button batch revealed on the loaded level.
    virtual void RowsAddedEvent() = 0;
};

}  // namespace tessaline::app::ports::analytics
