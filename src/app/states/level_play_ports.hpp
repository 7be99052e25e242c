#pragma once
// What the level-play states ask of the services around a level besides ads and analytics (events, popups,
// bonus and daily managers). The services live in higher layers and bind these ports; a port that is not
// bound is skipped by the states.
#include <string>

#include "app/levels/level_loader_ports.hpp"
#include "app/services/analytics/i_bonus_levels_analytics.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::states {

// The live-event front (IEventService) as the play states see it.
class ILevelPlayEvents {
public:
    virtual ~ILevelPlayEvents() = default;
    virtual bool HasEventInfo() const = 0;
    // The running event's start popup was shown (false without an event).
    virtual bool StartPopupShowed() const = 0;
    virtual void TryCollectResourcesForStage(bool multiplied) = 0;
};

class IPopupOrderService {
public:
    virtual ~IPopupOrderService() = default;
    // The like, rate-us and bonus-offer chain.
    virtual engine::tasks::Task<void> TryToShowPopups() = 0;
    // True when the play field may take pointer input: besides the gameplay screen (and the tutorial
    // screen) no popup and no screen that covers the field is shown; never while the no-more-moves screen
    // is shown.
    virtual bool CheckOnDialogsOpen() const = 0;
};

// BonusLevelManager as the play states, the quote tiles, the popup order and the bonus greeting see it.
class IBonusLevelPlay {
public:
    virtual ~IBonusLevelPlay() = default;
    virtual void OnDefaultLevelFinished() = 0;
    // The bonus level id at NextBonusLevelIndex of the live bonus sequence; empty when there is none.
    virtual std::string NextBonusLevelId() = 0;
    virtual void CompleteBonusLevel(const levels::LevelInfoPtr& levelInfo) = 0;
    // The bonus offer is due now (asking may switch the feature on at its start level).
    virtual bool BonusGameAvailable() = 0;
    // The loaded level is a bonus level.
    virtual bool LevelIsBonus() const = 0;
    // A quote tile of that quote was set up on the field: the quote joins the level's active quotes once.
    virtual void UpdateActiveQuoteIDs(int quoteId) = 0;
    // Settles a bonus level left unfinished (counted as passed) or failed, and clears the restart flag.
    virtual void UpdateUnfinishedData() = 0;
    // The play field of the level being played, as GameplaySignal.OnGameFieldReady named it; null before a
    // field is ready and after the level is unloaded.
    virtual engine::scene::ObjectPtr<engine::scene::Component> GamePlayFieldManager() const = 0;
    // The bonus levels' analytics events; null when none are bound.
    virtual services::analytics::IBonusLevelsAnalytics* BonusLevelsAnalytics() const = 0;
};

// DailyChallengeManager as the play states see it.
class IDailyChallengePlay {
public:
    virtual ~IDailyChallengePlay() = default;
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

}  // namespace tessaline::app::states
