#pragma once
// The level-lifecycle events, with the facts of the level being played gathered per level type (the default
// level's progress in the save, the daily level's counters and day record, the bonus level's save data), sent
// through the facade. Served by the backend module. Main thread only.
#include <string>
#include <utility>

#include "app/content/level_records.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/save/fail_showed_info.hpp"

namespace tessaline::app::ports::analytics {

using StartLevelPlacement = StartLevelParams::Placement;

class IAnalyticsByLevelTypeService {
public:
    virtual ~IAnalyticsByLevelTypeService() = default;
    // "g_shop_show": Level, DailyLevel or BonusLevel by the loaded level's type, Main without one.
    virtual void ShopShowEvent() = 0;
    // "g_second_chance_action" (action NoLives) for the loaded level.
    virtual void SecondChanceActionEvent() = 0;
    // "g_second_chance_show" for the loaded level.
    virtual void SecondChanceShowEvent() = 0;
    // "g_finish_level" of the loaded level's type; default and bonus levels first bank the seconds counted since
    // the last read of the level timer.
    virtual void FinishLevelEvent() = 0;
    // "g_start_level" 600 ms (game time) later, for the level loaded then. Not awaited.
    virtual void StartLevelEvent(StartLevelParams::Placement placement) = 0;
    // "g_fail_level"; the loaded level's type decides, currentLevelType only when none is loaded.
    virtual void FailLevelEvent(save::Placement placement, levels::LevelType currentLevelType) = 0;
    // The level's categories as "-A-B" and their word count; without a level, those of the saved progress.
    virtual std::pair<std::string, int> GetAllCategoriesFromLevelForAnalytics(const levels::LevelInfo* levelInfo) = 0;
    // "g_continue_game".
    virtual void ContinueGame(const std::string& levelId) = 0;
    // "g_fail_level" of a daily level left unfinished.
    virtual void FailDailyLevelOnExit(const save::FailShowedInfo& info) = 0;
    // "g_rows_added": one plus-button batch revealed on the loaded level.
    virtual void RowsAddedEvent() = 0;
};

}  // namespace tessaline::app::ports::analytics
