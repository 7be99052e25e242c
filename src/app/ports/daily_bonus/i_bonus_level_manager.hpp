#pragma once
// BonusLevelManager: the bonus quote levels' cadence, the running bonus level and its settlement, as every
// caller sees it (the level-play states, the popup order, the fail and no-more-moves screens, the forced return
// to the menu, the quote tiles, the bonus greeting and the module's own screens and panel).
// Served by the daily_bonus module (features/daily_bonus). Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "app/ports/analytics/i_bonus_levels_analytics.hpp"
#include "app/ports/levels/level_loader_ports.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"

namespace tessaline::app::ports::daily_bonus {

// The quotes of the next bonus level, for its offer: the quote ids in field order and their names, each
// followed by ", ". No list (and an empty text) when there is no next bonus level.
struct BonusLevelCategories {
    std::optional<std::vector<int>> quoteIds;
    std::string themes;
};

class IBonusLevelManager {
public:
    static constexpr const char* BonusLevelQuoteNamesDividerPattern = ", ";

    virtual ~IBonusLevelManager() = default;

    // The remote bonus settings are on, the selected locale is listed and the player is past the start level.
    virtual bool IsFeatureAvailable() const = 0;
    // The bonus offer is due now (asking may switch the offer on at the start level).
    virtual bool BonusGameAvailable() = 0;
    // A default level was won: one more level since the last offer (saved).
    virtual void OnDefaultLevelFinished() = 0;
    // The position of the next bonus level in the live bonus sequence; an out-of-range position starts the
    // sequence again (saved).
    virtual int NextBonusLevelIndex() = 0;
    // The bonus level id at NextBonusLevelIndex; empty when there is none.
    virtual std::string NextBonusLevelId() = 0;
    virtual BonusLevelCategories GetNextLevelCategories() = 0;
    // A quote tile of that quote was set up on the field: the quote joins the level's active quotes once.
    virtual void UpdateActiveQuoteIDs(int quoteId) = 0;
    virtual const std::vector<int>& ActiveQuoteIDs() const = 0;
    // Every active quote's name followed by ", "; empty without active quotes.
    virtual std::string CollectLevelThemes() const = 0;
    // The bonus level was won (after its interstitial): progress, finish report, unfinished record cleared.
    virtual void CompleteBonusLevel(const levels::LevelInfoPtr& levelInfo) = 0;
    // The running bonus level is skipped: skip report, progress; the skip state when asked.
    virtual void SkipBonusLevel(bool enterSkipState) = 0;
    // At the main menu: a bonus level left unfinished is reported as skipped and passed, a failed one is
    // reported; the restart flag is cleared.
    virtual void UpdateUnfinishedData() = 0;
    // The level last loaded is a bonus level.
    virtual bool LevelIsBonus() const = 0;
    // The play field of the level being played, as GameplaySignal.OnGameFieldReady named it; null before a
    // field is ready and after the level is unloaded.
    virtual engine::scene::ObjectPtr<engine::scene::Component> GamePlayFieldManager() const = 0;
    virtual analytics::IBonusLevelsAnalytics& BonusLevelsAnalytics() const = 0;
};

}  // namespace tessaline::app::ports::daily_bonus
