/*
 * Runs the level loader inside the full app context and compares what it hands out with the level
 * content in the source tree. Each test prepares the key-value store or data directory first, then
 * starts the app through one helper and waits for a screen or state before asking for levels.
 * Between them the tests cover a fresh save, a generated level carried over a restart, and the
 * choice between a stored and an authored record. Level indices are zero-based positions in the
 * shipped sequence.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/save/level_loader_state.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/menu_states.hpp"
#include "engine/signals/signal_bus.hpp"
#include "game/core/levels/level_ids.hpp"
#include "game/core/levels/level_loader.hpp"
#include "game/core/levels/level_store.hpp"
#include "support/app/app_context_fixture.hpp"
#include "tessaline_source_dir.hpp"

namespace tessaline::composition {

namespace keys = app::content::screen_keys;
namespace {

using testing::AppContextFixture;

// Parsed twice because the "sequence" member is itself a string of JSON: the outer parse yields
// the text, the inner one the array of level ids. A missing file or member throws and so fails the
// test.
std::vector<std::string> ShippedSequence() {
    std::ifstream in(std::filesystem::path(TESSALINE_SOURCE_DIR) / "content/levels/default_level_sequence.json");
    return nlohmann::json::parse(nlohmann::json::parse(in).at("sequence").get<std::string>())
        .get<std::vector<std::string>>();
}

// Binary mode keeps the bytes exactly as they are on disk, so a copied store file can be written
// back unchanged.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The real loader behind both contracts, started by the start-up step.
std::shared_ptr<levels::LevelLoader> StartedLoader(AppContextFixture& app) {
    app.Start();
    auto loader = std::dynamic_pointer_cast<levels::LevelLoader>(app.Container().Resolve<levels::ILevelLoader>());
    EXPECT_NE(loader, nullptr);
    // The helper returns a value, so it cannot use ASSERT; it hands back null and each caller
    // asserts on that before using the loader.
    if (!loader) return nullptr;
    // Both contracts must resolve to the same object, otherwise save state given through one would
    // not reach the levels served through the other.
    EXPECT_EQ(std::dynamic_pointer_cast<levels::LevelLoader>(app.Container().Resolve<app::save::ILevelLoaderState>()),
              loader);
    return loader;
}

TEST(LevelsWiring, FreshSaveIsHandedTheTutorialLevelAndTheAuthoredSequence) {
    AppContextFixture app;
    auto loader = StartedLoader(app);
    ASSERT_NE(loader, nullptr);
    // A new player is led to the first tutorial once the start-up steps (the loader's among them) are done.
    ASSERT_TRUE(app.Driver().RunUntil([&] { return app.Screens().IsScreenShown<keys::TutorialScreen>(); }, 900));
    EXPECT_TRUE(std::filesystem::exists(app.data.Path() / levels::LevelStore::kFileName));

    // Subscribed only now, after start-up, so the single expected announcement is the one from the
    // LoadLevel call below.
    std::vector<levels::LevelInfoPtr> announced;
    auto subscription =
        app.Container().Resolve<engine::signals::SignalBus>()->Subscribe<app::signals::GameplaySignal::LevelLoaded>(
            [&](const app::signals::GameplaySignal::LevelLoaded& s) { announced.push_back(s.LevelInfo); });
    loader->LoadLevel(0);
    ASSERT_TRUE(loader->HasLevelLoaded());
    EXPECT_EQ(loader->LevelInfo()->id, levels::kNewTutorialLevelId);  // "new_tutorial" is on by default
    EXPECT_FALSE(loader->LevelInfo()->wordGroups.empty());
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], loader->LevelInfo());
    // The default of -1 tells a position that was never written from the stored position 0.
    EXPECT_EQ(app.store->GetInt(levels::LevelLoader::kLastLevelPosKey, -1), 0);

    const auto sequence = ShippedSequence();
    ASSERT_GE(sequence.size(), 2u);
    // Index 1 is the second entry of the sequence; index 0 was answered with the tutorial level
    // above.
    auto first = loader->GetLevel(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, sequence[1]);
    EXPECT_FALSE(loader->IsGenerated());
    EXPECT_FALSE(first->isGenerated);
}

TEST(LevelsWiring, LevelsPastTheSequenceAreGeneratedAndResumeUnchangedAfterARestart) {
    // The size is the first index past the end: with 10 entries the last authored index is 9 and
    // 10 has to be generated.
    const int past = static_cast<int>(ShippedSequence().size());
    // Declared outside the block so that the saved data outlives the first app and can be given to
    // the second.
    std::shared_ptr<platform::storage::MemoryKeyValueStore> store;
    std::map<std::string, std::string> levelFiles;  // the level store's files as a killed run leaves them
    nlohmann::ordered_json generated;
    {
        AppContextFixture app;
        // With the tutorial marked finished, start-up leads to the main menu, which is the state
        // awaited below.
        app.store->SetString("user", R"({"tutorial_finished": true})");
        auto loader = StartedLoader(app);
        ASSERT_NE(loader, nullptr);
        auto machine = app.Container().Resolve<app::states::AppStateMachine>();
        ASSERT_TRUE(app.Driver().RunUntil([&] { return machine->IsCurrent<app::states::MainMenuState>(); }, 900));

        auto level = loader->GetLevel(past);
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(loader->IsGenerated());
        EXPECT_EQ(level->id, levels::GeneratedLevelId(past));
        EXPECT_TRUE(level->isGenerated);
        EXPECT_FALSE(level->wordGroups.empty());
        EXPECT_FALSE(level->seeds.empty());
        generated = levels::LevelInfoToJson(*level);
        store = app.store;
        // Copied while the first app is still alive, so nothing its teardown does can show in the
        // copies. The "-wal" file is taken too, as a write-ahead log can hold records not yet
        // merged into the main file.
        for (std::string suffix : {"", "-wal"}) {
            const auto path = app.data.Path() / (levels::LevelStore::kFileName + suffix);
            if (std::filesystem::exists(path)) levelFiles[suffix] = ReadAll(path);
        }
        ASSERT_FALSE(levelFiles.empty());
    }

    AppContextFixture again;
    // The store and the level files must be in place before StartedLoader, which starts the app
    // that reads them.
    again.store = store;
    for (const auto& [suffix, bytes] : levelFiles) {
        std::ofstream out(again.data.Path() / (levels::LevelStore::kFileName + suffix), std::ios::binary);
        out << bytes;
    }
    auto loader = StartedLoader(again);
    ASSERT_NE(loader, nullptr);
    auto machine = again.Container().Resolve<app::states::AppStateMachine>();
    ASSERT_TRUE(again.Driver().RunUntil([&] { return machine->IsCurrent<app::states::MainMenuState>(); }, 900));
    auto level = loader->GetLevel(past);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(levels::LevelInfoToJson(*level), generated);
}

// The stored record of an authored level stands in for the authored one only while the player's save holds
// progress with tiles on it (the player save reaches the loader through the start-up step).
TEST(LevelsWiring, TheStoredRecordOfTheLevelInProgressIsKeptAtStart) {
    const auto sequence = ShippedSequence();
    // Position 2 has to agree with the current_level_index in the save and the GetLevel(2) call
    // below.
    const std::string id = sequence.at(2);
    nlohmann::ordered_json authored;
    {
        std::ifstream in(std::filesystem::path(TESSALINE_SOURCE_DIR) / "content/levels/levels.json");
        authored = nlohmann::ordered_json::parse(in).at("defaultLevels");
    }
    auto authoredRecord =
        std::find_if(authored.begin(), authored.end(), [&](const auto& l) { return l.at("id") == id; });
    ASSERT_NE(authoredRecord, authored.end());
    // The stored record differs from the authored one in the order of its first seed.
    nlohmann::ordered_json storedRecord = *authoredRecord;
    // Reversing keeps the same words, so only their order shows which record the loader served.
    auto& words = storedRecord["seeds"][0]["words"];
    std::reverse(words.begin(), words.end());
    nlohmann::ordered_json stored = authored;
    for (auto& l : stored)
        if (l.at("id") == id) l = storedRecord;

    struct Case {
        const char* name;
        const char* progress;  // the "level_progress" member of the player document
        bool keepsStored;
    } cases[] = {
        {"progress with tiles", R"({"level_id": "%ID%", "words_data": []})", true},
        {"progress without tiles", R"({"level_id": "%ID%"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppContextFixture app;
        // The count 4 is the length of "%ID%"; each template in the table must contain that mark,
        // as replace throws when find returns npos.
        std::string progress = c.progress;
        progress.replace(progress.find("%ID%"), 4, id);
        // The progress object is spliced in as the last member, and the appended brace closes the
        // player document.
        app.store->SetString(
            "user", R"({"tutorial_finished": true, "current_level_index": 2, "level_progress": )" + progress + "}");
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the app starts.
        std::ofstream(app.data.Path() / "Levels.json") << stored.dump(2);
        auto loader = StartedLoader(app);
        ASSERT_NE(loader, nullptr);
        ASSERT_TRUE(app.Driver().RunUntil([&] { return app.Screens().IsScreenShown<keys::MainMenuScreen>(); }, 900));
        auto level = loader->GetLevel(2);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->id, id);
        // Comparing the first seed is enough, since it is the only part in which the two records
        // differ.
        EXPECT_EQ(levels::LevelInfoToJson(*level)["seeds"][0],
                  (c.keepsStored ? storedRecord : *authoredRecord)["seeds"][0]);
    }
}

}  // namespace
}  // namespace tessaline::composition
