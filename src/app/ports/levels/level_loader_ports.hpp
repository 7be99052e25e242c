#pragma once
// What the level loader needs of its neighbours, as small interfaces: the player save, the remote settings it
// reads, the level signals and the daily manager. The composition root adapts the real services.
#include <optional>
#include <string>

#include "app/content/level_records.hpp"

namespace tessaline::levels {

// The parts of the player save the loader reads and writes.
class ILevelLoaderUser {
public:
    virtual ~ILevelLoaderUser() = default;
    // Whether the stored level progress belongs to the default level at the current index.
    virtual bool HasLevelProgress() const = 0;
    // "animation_played": stores the value and saves.
    virtual void SetUpAnimationPlayedState(bool value) = 0;
    // "tutorial_finished".
    virtual bool IsTutorialFinished() const = 0;
    // The stored progress's "level_id" when it belongs to the current default level and holds a tile list
    // ("words_data"); nullopt otherwise.
    virtual std::optional<std::string> LevelIdOfProgressWithTiles() const = 0;
    // Before the level's load is announced: drops the stored progress of the level when its saved tiles do
    // not fit the level's layout, so every listener of the load reads the progress the field lays out from.
    virtual void DiscardUnfitProgress(const LevelInfo&) {}
};

// Remote settings read by the loader, asked anew at each call.
class ILevelLoaderSettings {
public:
    virtual ~ILevelLoaderSettings() = default;
    virtual std::string DefaultLevelSequence() const = 0;  // "level_sequence"."sequence"
    virtual std::string DailyLevelOrder() const = 0;       // daily settings "level_order"
    virtual std::string BonusLevelsOrder() const = 0;      // bonus settings "levels_order"
    virtual bool NewTutorial() const = 0;                  // "general_settings"."new_tutorial"
};

// GameplaySignal.LevelLoaded / LevelUnloaded.
class ILevelSignals {
public:
    virtual ~ILevelSignals() = default;
    virtual void LevelLoaded(const LevelInfoPtr& level) = 0;
    virtual void LevelUnloaded() = 0;
};

// The daily manager with the day record bound: picks that day's level and moves its daily seed.
class IDailyChallengeLevelSource {
public:
    virtual ~IDailyChallengeLevelSource() = default;
    virtual LevelInfoPtr GetDailyChallengeLevel() = 0;
};

}  // namespace tessaline::levels
