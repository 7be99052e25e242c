#pragma once
// The one service that knows which level is played: loads default levels by index, bonus levels by id and the
// daily level of a day; turns indexes into ids. Bound behind ILevelLoader (and the player save's
// ILevelLoaderState), single.
#include <memory>
#include <string>

#include "app/content/level_records.hpp"
#include "app/ports/levels/level_loader_ports.hpp"
#include "app/save/level_loader_state.hpp"

// The level domain keeps one namespace across its folders (records, loader contract, loader).
namespace tessaline::levels {

// Also what the player save asks of the loader (ILevelLoaderState).
class ILevelLoader : public app::save::ILevelLoaderState {
public:
    ~ILevelLoader() override = default;
    LevelInfoPtr LevelInfo() const override = 0;
    bool IsGenerated() const override = 0;
    bool HasLevelLoaded() const override { return LevelInfo() != nullptr; }
    virtual void UnloadLevel() = 0;
    virtual void LoadLevel(int levelIndex) = 0;
    virtual void LoadBonusLevel(const std::string& levelID) = 0;
    virtual LevelInfoPtr GetLevel(int levelIndex) = 0;
    virtual LevelInfoPtr GetLevelByType(LevelType type, const std::string& levelID) = 0;
    std::string GetLevelId(LevelType type, int levelIndex) override = 0;
    virtual void InitializeLocalLevels() = 0;
    virtual void InitializeLevelsOnDevice() = 0;
    virtual void Initialize(std::shared_ptr<ILevelLoaderUser> user) = 0;
    virtual void LoadDailyChallengeLevel(IDailyChallengeLevelSource& manager) = 0;
};

}  // namespace tessaline::levels
