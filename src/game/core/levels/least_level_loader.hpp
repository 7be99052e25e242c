#pragma once
// Least level loader for a context without the level content (the running game binds LevelLoader): it answers
// no level and counts the calls. It also serves the player save's view of the loader.
#include <memory>
#include <string>

#include "app/ports/levels/i_level_loader.hpp"

namespace tessaline::levels {

class LeastLevelLoader : public ILevelLoader {
public:
    LevelInfoPtr LevelInfo() const override { return nullptr; }
    bool IsGenerated() const override { return false; }
    bool HasLevelLoaded() const override { return false; }
    void UnloadLevel() override {}
    void LoadLevel(int levelIndex) override { lastLoadedIndex = levelIndex; }
    void LoadBonusLevel(const std::string&) override {}
    LevelInfoPtr GetLevel(int) override { return nullptr; }
    LevelInfoPtr GetLevelByType(LevelType, const std::string&) override { return nullptr; }
    std::string GetLevelId(LevelType, int) override { return ""; }
    void InitializeLocalLevels() override { ++localLevelsInitialized; }
    void InitializeLevelsOnDevice() override { ++levelsOnDeviceInitialized; }
    void Initialize(std::shared_ptr<ILevelLoaderUser> user) override { _user = std::move(user); }
    void LoadDailyChallengeLevel(IDailyChallengeLevelSource&) override {}

    int lastLoadedIndex = -1;
    int localLevelsInitialized = 0;
    int levelsOnDeviceInitialized = 0;

private:
    // Weak: the save holds this loader.
    std::weak_ptr<ILevelLoaderUser> _user;
};

}  // namespace tessaline::levels
