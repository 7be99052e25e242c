#pragma once
// BonusLevelManager as the level-play states, the quote tiles, the popup order and the bonus greeting see it.
// Served by the daily_bonus module (features/daily_bonus).
#include <string>

#include "app/ports/analytics/i_bonus_levels_analytics.hpp"
#include "app/ports/levels/level_loader_ports.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"

namespace tessaline::app::ports::daily_bonus {

class IBonusLevelManager {
public:
    virtual ~IBonusLevelManager() = default;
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
    virtual analytics::IBonusLevelsAnalytics* BonusLevelsAnalytics() const = 0;
};

}  // namespace tessaline::app::ports::daily_bonus
