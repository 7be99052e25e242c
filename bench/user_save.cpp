// One full player save: the User document with a year of daily scores and a default level in progress,
// serialised to indented JSON and stored under "user" (set and flush), on the memory store and on SQLite.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "app/config/remote_configs_adapter.hpp"
#include "app/config/remote_segmentation_service.hpp"
#include "app/save/user.hpp"
#include "platform/files/file_io.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "platform/storage/sqlite_key_value_store.hpp"
#include "tessaline_source_dir.hpp"

namespace {

using namespace tessaline;
using app::save::User;
using platform::time::DateTime;

class Loader : public app::save::ILevelLoaderState {
public:
    bool HasLevelLoaded() const override { return level != nullptr; }
    levels::LevelInfoPtr LevelInfo() const override { return level; }
    std::string GetLevelId(levels::LevelType, int) override { return level->id; }
    bool IsGenerated() const override { return false; }
    levels::LevelInfoPtr level;
};

class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaline-user-bench-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) _path = made;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    std::filesystem::path Prefs() const { return _path / "prefs.sqlite"; }

private:
    std::filesystem::path _path;
};

std::unique_ptr<User> MakeUser(std::shared_ptr<platform::storage::IKeyValueStore> store) {
    static auto settings = [] {
        auto s = std::make_shared<app::config::RemoteSegmentationService>(std::filesystem::path());
        auto text = platform::files::ReadFile(std::filesystem::path(TESSALINE_SOURCE_DIR) /
                                              "content/config/default_remote_configs.json");
        std::string error;
        app::config::RemoteConfigsAdapter adapter;
        s->Initialize(app::config::MakeRemoteSettingsRoot(app::config::ReadDefaultRemoteConfigs(*text, &error)),
                      adapter);
        return s;
    }();
    auto loader = std::make_shared<Loader>();
    auto level = std::make_shared<levels::LevelInfo>("bench-level");
    std::vector<std::string> words;
    std::vector<levels::Category> categories;
    for (int c = 0; c < 4; ++c) {
        std::vector<std::string> w;
        for (int i = 0; i < 4; ++i) w.push_back("word" + std::to_string(c * 4 + i));
        words.insert(words.end(), w.begin(), w.end());
        categories.emplace_back("group", "1", "category" + std::to_string(c), w);
    }
    level->wordGroups = {levels::WordGroup("g", categories)};
    level->seeds = {levels::Seed(1, words), levels::Seed(2, words)};
    level->seedId = 1;
    level->columnGrid = 4;
    loader->level = level;
    auto user = std::make_unique<User>(store, loader, std::make_shared<app::config::ShuffleConfigProvider>(settings),
                                       std::make_shared<app::config::HintDataConfigProvider>(settings),
                                       std::make_shared<app::config::TrashCategoryConfigProvider>(settings),
                                       std::make_shared<app::config::HapticConfigProvider>(settings));
    user->SetIsTutorialFinished(true);
    DateTime day(2026, 1, 1);
    auto& scores = user->ScoreData();
    for (int i = 0; i < 365; ++i) scores.SetupNewTodayScore(day.AddDays(i), 100 + i);
    for (int i = 0; i < 52; ++i) scores.SetupNewWeeklyScore(day.AddDays(7 * i), day.AddDays(7 * i + 6), 500 + i);
    for (int i = 0; i < 12; ++i) scores.SetupNewMonthlyScore(day.AddMonths(i), day.AddMonths(i + 1), 2000 + i);
    user->SetPreviousLevelInfo(level);
    std::vector<app::save::WordInfo> tiles;
    app::save::LevelProgress::WordsByCategory byCategory;
    for (int i = 0; i < 16; ++i) {
        app::save::WordInfo tile(words[i], "category" + std::to_string(i / 4), false, false, 0,
                                 app::save::ColorDTO(0.2f, 0.4f, 0.6f, 1), false, false);
        tiles.push_back(tile);
        auto key = "category" + std::to_string(i / 4);
        if (auto* list = byCategory.Find(key))
            list->push_back(tile);
        else
            byCategory.Set(key, {tile});
    }
    user->SetWordDataForShuffle(tiles, byCategory);
    return user;
}

void BM_UserSerialize(benchmark::State& state) {
    auto user = MakeUser(std::make_shared<platform::storage::MemoryKeyValueStore>());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = user->ToJsonText();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["document_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_UserSerialize)->Unit(benchmark::kMicrosecond);

void BM_UserSaveMemoryStore(benchmark::State& state) {
    auto user = MakeUser(std::make_shared<platform::storage::MemoryKeyValueStore>());
    for (auto _ : state) user->Save();
}
BENCHMARK(BM_UserSaveMemoryStore)->Unit(benchmark::kMicrosecond);

void BM_UserSaveSqliteStore(benchmark::State& state) {
    Folder folder;
    auto user = MakeUser(std::make_shared<platform::storage::SqliteKeyValueStore>(folder.Prefs()));
    for (auto _ : state) user->Save();
}
BENCHMARK(BM_UserSaveSqliteStore)->Unit(benchmark::kMicrosecond);

}  // namespace
