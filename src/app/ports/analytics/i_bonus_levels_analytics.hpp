#pragma once
// The bonus levels' own analytics events, and the failed bonus level kept in the save until it is reported.
// Served by the backend module. Main thread only.
#include <string>

namespace tessaline::app::ports::analytics {

// What the player did with the bonus offer ("action_done" of "g_bonus_action").
enum class BonusOfferAction : int { Unlock = 0, Close = 1 };

class IBonusLevelsAnalytics {
public:
    virtual ~IBonusLevelsAnalytics() = default;
    // "g_bonus_show": the bonus level number, the themes of the offered level, ads_removed.
    virtual void SendBonusLevelProposalShow(const std::string& themes) = 0;
    // "g_bonus_action": the bonus level number, the themes, the action (Unlock, Close), ads_removed.
    virtual void SendBonusLevelActionEvent(BonusOfferAction action, const std::string& themes) = 0;
    // "g_skip_level" of a bonus level: the given number, id, boosters and mistakes; the bonus seconds spent and
    // the unfinished level's themes of the save; daily False, bonus True, shuffle_use and undo_use 0.
    virtual void SendSkipEvent(int levelNumber, const std::string& levelId, int boostersUsed, int mistakesDone) = 0;
    // "g_tutorial_step" of the bonus greeting: placement Level, step_order 1, sec_count = stepTimePassed
    // (whole seconds), ads_removed, type BonusLevel.
    virtual void SendTutorialEvent(int stepTimePassed) = 0;
    // Stores the loaded bonus level as failed (placement NoLives) in the bonus save, to be reported later.
    virtual void SaveBonusLevelFailedFlag() = 0;
    // "g_fail_level" from the stored failed bonus level.
    virtual void SendSavedBonusLevelFailedLevel() = 0;
};

}  // namespace tessaline::app::ports::analytics
