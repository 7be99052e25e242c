#pragma once
// The word game core's level loader: authored levels in memory; stored and generated levels are read from (and
// kept in) the level store, the last few of them in memory, so a long run keeps no record per level played.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/content/level_database.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/ports/ads/i_banner_ads.hpp"
#include "game/core/levels/level_generator.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::levels {

class LevelLoader : public ILevelLoader {
public:
    static constexpr const char* kLastLevelPosKey = "last_level_pos";
    // A failed generation is tried this many times (each try of an id draws anew) before the fallback.
    static constexpr int kGenerationAttempts = 3;
    // Stored or generated records kept in memory (the level played, the next ones asked about).
    static constexpr std::size_t kRecentLevels = 4;

    LevelLoader(std::shared_ptr<configs::SOLevels> soLevels, std::shared_ptr<ILevelSignals> signalBus,
                std::shared_ptr<LevelGenerator> levelGenerator, std::shared_ptr<app::ports::ads::IBannerAds> adsService,
                std::shared_ptr<ILevelLoaderSettings> settings,
                std::shared_ptr<platform::storage::IKeyValueStore> keyValueStore);

    levels::LevelInfoPtr LevelInfo() const override { return _levelInfo; }
    bool IsGenerated() const override { return _isGenerated; }
    bool HasLevelLoaded() const override { return _levelInfo != nullptr; }
    void UnloadLevel() override;
    // Stores the index under "last_level_pos", shows the banner and loads the level; the record of an authored
    // level is kept in the level store as it is played. When no playable level can be had, logs an error and
    // fires nothing.
    void LoadLevel(int levelIndex) override;
    // A bonus id not in the list loads the first bonus level without moving its seed; an empty list loads
    // nothing (logged).
    void LoadBonusLevel(const std::string& levelID) override;
    // The default level of an index (index 0: the tutorial level): authored, else stored, else generated (and
    // stored). A generation that fails is retried; after that a copy of an authored level under the generated id
    // stands in (logged, stored). Null only when there is nothing to fall back on.
    levels::LevelInfoPtr GetLevel(int levelIndex) override;
    levels::LevelInfoPtr GetLevelByType(LevelType type, const std::string& levelID) override;
    std::string GetLevelId(LevelType type, int levelIndex) override;
    void InitializeLocalLevels() override;
    // Puts the stored levels behind the authored ones: a stored record is looked up (one read) when its id is
    // first asked for, so a generated level resumes against the record it was made as; authored records win
    // for authored ids, except the stored record of the level in progress with tiles. Nothing is rewritten.
    void InitializeLevelsOnDevice() override;
    void Initialize(std::shared_ptr<ILevelLoaderUser> user) override { _user = std::move(user); }
    void LoadDailyChallengeLevel(IDailyChallengeLevelSource& manager) override;

private:
    using LevelMap = OrderedMap<levels::LevelInfoPtr>;
    levels::LevelInfoPtr FallbackLevel(const std::string& id, int levelIndex);
    levels::LevelInfoPtr Recent(const std::string& id) const;
    void Remember(const levels::LevelInfoPtr& level);
    // The level order of a kind under the remote text; parsed again only when the text or the authored list
    // changes (every question about the current level asks it).
    const std::vector<std::string>& Order(LevelType type);
    struct OrderMemo {
        std::string text;
        const void* authored = nullptr;
        std::size_t authoredCount = 0;
        std::vector<std::string> ids;
        bool set = false;
    };
    OrderMemo _orders[3];

    levels::LevelInfoPtr _levelInfo;
    bool _isGenerated = false;
    std::shared_ptr<LevelMap> _localLevels = std::make_shared<LevelMap>();
    std::shared_ptr<LevelMap> _levelsFromJson = std::make_shared<LevelMap>();
    std::deque<levels::LevelInfoPtr> _recent;  // newest first, at most kRecentLevels
    std::shared_ptr<ILevelLoaderUser> _user;
    std::shared_ptr<configs::SOLevels> _soLevels;
    std::shared_ptr<ILevelSignals> _signalBus;
    std::shared_ptr<LevelGenerator> _levelGenerator;
    // Held weakly: the ads front keeps the loader.
    std::weak_ptr<app::ports::ads::IBannerAds> _adsService;
    std::shared_ptr<ILevelLoaderSettings> _settings;
    std::shared_ptr<platform::storage::IKeyValueStore> _keyValueStore;
};

}  // namespace tessaline::levels
