#pragma once
// Least level loader for an app-only context (no game installers; the running game binds the word game
// core's LevelLoader in the composition layer): it keeps the player save, answers no level and counts the
// calls. It also serves the player save's view of the loader.
#include <memory>
#include <string>

#include "game/core/levels/level_loader.hpp"

namespace tessaline::app::wiring {

class LeastLevelLoader : public levels::ILevelLoader {
public:
    levels::LevelInfoPtr LevelInfo() const override { return nullptr; }
    bool IsGenerated() const override { return false; }
    bool HasLevelLoaded() const override { return false; }
    void UnloadLevel() override {}
    void LoadLevel(int levelIndex) override { lastLoadedIndex = levelIndex; }
    void LoadBonusLevel(const std::string&) override {}
    levels::LevelInfoPtr GetLevel(int) override { return nullptr; }
    levels::LevelInfoPtr GetLevelByType(levels::LevelType, const std::string&) override { return nullptr; }
    std::string GetLevelId(levels::LevelType, int) override { return ""; }
    void InitializeLocalLevels() override { ++localLevelsInitialized; }
    void InitializeLevelsOnDevice() override { ++levelsOnDeviceInitialized; }
    void Initialize(std::shared_ptr<levels::ILevelLoaderUser> user) override { _user = std::move(user); }
    void LoadDailyChallengeLevel(levels::IDailyChallengeLevelSource&) override {}

    int lastLoadedIndex = -1;
    int localLevelsInitialized = 0;
    int levelsOnDeviceInitialized = 0;

private:
    // Weak: the user adapter holds the save, which holds this loader.
    std::weak_ptr<levels::ILevelLoaderUser> _user;
};

}  // namespace tessaline::app::wiring
