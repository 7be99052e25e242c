/*
 * Gives the save tests a player record whose surroundings they can steer and inspect.
 * UserFixture's constructor loads the settings and makes one store and one loader, and each
 * MakeUser call builds a new User over those same objects, so a second call acts as a restart on
 * the saved text. The booster signals are logged in fired with the number of saves made by then,
 * which shows whether a signal came before or after a write.
 */
#pragma once

// A User over an in-memory store, the built-in default settings and a scripted level loader.

#include <filesystem>
#include <map>
#include <memory>

#include "app/config/remote_configs_adapter.hpp"
#include "app/config/remote_segmentation_service.hpp"
#include "app/save/user.hpp"
#include "platform/files/file_io.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "tessaline_source_dir.hpp"

namespace tessaline::app::save::testing {

// Answers from public members that a test can change at any time. GetLevelId also updates
// idRequests and generated, so IsGenerated speaks about the id asked for last.
class FakeLevelLoader : public ILevelLoaderState {
public:
    bool HasLevelLoaded() const override { return loaded != nullptr; }
    levels::LevelInfoPtr LevelInfo() const override { return loaded; }
    std::string GetLevelId(levels::LevelType type, int index) override {
        ++idRequests;
        auto it = ids.find(index);
        generated = it == ids.end();
        // An index missing from ids gets a made-up id: with the default map, 7 gives
        // "generated-7".
        return generated ? "generated-" + std::to_string(index) : it->second;
    }
    bool IsGenerated() const override { return generated; }

    levels::LevelInfoPtr loaded;
    std::map<int, std::string> ids{{0, "tutorial"}, {1, "level-a"}, {2, "level-b"}, {3, "level-c"}};
    bool generated = false;
    int idRequests = 0;
};

// A default level with three seeds (ids 11, 12, 13); the current seed is 11.
inline levels::LevelInfoPtr MakeLevel(const std::string& id, levels::LevelType type = levels::LevelType::Default) {
    auto level = std::make_shared<levels::LevelInfo>(id);
    level->columnGrid = 4;
    level->wordGroups = {levels::WordGroup("g1", {levels::Category("Food", "1", "Fruits", {"apple", "pear"})})};
    level->seeds = {levels::Seed(11, {"apple", "pear"}), levels::Seed(12, {"pear", "apple"}),
                    levels::Seed(13, {"apple", "pear"})};
    level->seedId = 11;
    level->wordsOnStart = 2;
    level->levelType = type;
    return level;
}

class UserFixture {
public:
    UserFixture() {
        std::string error;
        auto text = platform::files::ReadFile(std::filesystem::path(TESSALINE_SOURCE_DIR) /
                                              "content/config/default_remote_configs.json");
        settings = std::make_shared<config::RemoteSegmentationService>(std::filesystem::path());
        config::RemoteConfigsAdapter adapter;
        // text.value() throws when the settings file can't be read, so the test fails here and not
        // later with odd numbers.
        settings->Initialize(config::MakeRemoteSettingsRoot(config::ReadDefaultRemoteConfigs(text.value(), &error)),
                             adapter);
        store = std::make_shared<platform::storage::MemoryKeyValueStore>();
        loader = std::make_shared<FakeLevelLoader>();
    }

    std::unique_ptr<User> MakeUser() {
        // The constructor loads the save before the signals are attached, so nothing sent during
        // loading reaches fired.
        auto user = std::make_unique<User>(store, loader, std::make_shared<config::ShuffleConfigProvider>(settings),
                                           std::make_shared<config::HintDataConfigProvider>(settings),
                                           std::make_shared<config::TrashCategoryConfigProvider>(settings),
                                           std::make_shared<config::HapticConfigProvider>(settings));
        UserSignals signals;
        // The number after "@" is the save count at the moment of the signal. The callbacks hold a
        // pointer to this fixture, so it has to outlive each User it made.
        signals.boosterAmountChanged = [this] { fired.push_back("BoosterAmountChanged@" + Writes()); };
        signals.shuffleBoosterAmountChanged = [this] { fired.push_back("ShuffleBoosterAmountChanged@" + Writes()); };
        signals.broomBoosterAmountChanged = [this] { fired.push_back("BroomBoosterAmountChanged@" + Writes()); };
        signals.saveLevelProgress = [this](LevelProgress& p) {
            fired.push_back("SaveLevelProgress");
            // Looked up on each signal, so a test may set the callback after MakeUser. Left empty,
            // the signal is only logged.
            if (onSaveLevelProgress) onSaveLevelProgress(p);
        };
        signals.saveLevelWords = [this] { fired.push_back("SaveLevelWords"); };
        user->SetSignals(std::move(signals));
        return user;
    }

    // Hands out a reference into the shared settings. An edit is seen by later reads through the
    // providers, for every User of this fixture.
    config::RemoteConfigs& Live() { return *settings->GetConfig()->data->configs; }
    // Number of saves so far (each save is one set and one flush).
    int SaveCount() const { return store->FlushCount(); }
    std::string Writes() const { return std::to_string(SaveCount()); }
    // Parses the stored text anew on each call and throws if it is not JSON. It shows what was
    // written, which can lag behind what the User holds in memory.
    Json Stored() const { return Json::parse(store->GetString(kUserKey)); }

    std::shared_ptr<config::RemoteSegmentationService> settings;
    std::shared_ptr<platform::storage::MemoryKeyValueStore> store;
    std::shared_ptr<FakeLevelLoader> loader;
    std::vector<std::string> fired;
    std::function<void(LevelProgress&)> onSaveLevelProgress;
};

}  // namespace tessaline::app::save::testing
