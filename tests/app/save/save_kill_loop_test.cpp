// A child process saves the player document in a loop through the SQLite store and is killed with SIGKILL at
// random moments. After every kill the store must open and hold a whole document: the last one the child
// reported as saved, or the one it was saving when it died.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "platform/storage/sqlite_key_value_store.hpp"
#include "user_fixture.hpp"

namespace tessaline::app::save {
namespace {

using platform::time::DateTime;
using testing::UserFixture;

// The document of level index n: two months of daily scores and the index.
std::unique_ptr<User> MakeUser(UserFixture& f, std::shared_ptr<platform::storage::IKeyValueStore> store) {
    return std::make_unique<User>(store, f.loader, std::make_shared<config::ShuffleConfigProvider>(f.settings),
                                  std::make_shared<config::HintDataConfigProvider>(f.settings),
                                  std::make_shared<config::TrashCategoryConfigProvider>(f.settings),
                                  std::make_shared<config::HapticConfigProvider>(f.settings));
}

std::string ExpectedDocument(UserFixture& f, int index) {
    auto store = std::make_shared<platform::storage::MemoryKeyValueStore>();
    auto user = MakeUser(f, store);
    auto& scores = user->ScoreData();
    DateTime day(2026, 1, 1);
    for (int i = 0; i < 60; ++i) scores.SetupNewTodayScore(day.AddDays(i), i * 3);
    user->SetLevelIndex(index);
    return user->ToJsonText();
}

[[noreturn]] void ChildLoop(UserFixture& f, const std::filesystem::path& path, int reportFd) {
    auto store = std::make_shared<platform::storage::SqliteKeyValueStore>(path);
    auto user = MakeUser(f, store);
    for (int index = user->LevelIndex() + 1;; ++index) {
        user->SetLevelIndex(index);  // writes the whole document and flushes
        if (write(reportFd, &index, sizeof index) != sizeof index) _exit(3);
    }
}

TEST(SaveKillLoop, EveryKillLeavesTheLastOrTheNextDocument) {
    UserFixture f;
    // A killed process loses nothing of what it wrote to the page cache, so the files may live in memory
    // (/dev/shm) where syncing costs nothing; /tmp otherwise.
    const bool inMemory = access("/dev/shm", W_OK) == 0;
    char dirTemplate[] = "/dev/shm/gamedata-kill-XXXXXX";
    char tmpTemplate[] = "/tmp/gamedata-kill-XXXXXX";
    char* made = mkdtemp(inMemory ? dirTemplate : tmpTemplate);
    ASSERT_NE(made, nullptr);
    const std::filesystem::path dir(made);
    const auto path = dir / "prefs.sqlite";
    constexpr int kKills = 200;
    std::mt19937 rng(12345);
    // A save (write and durable flush) takes a few milliseconds: pauses of up to 4 ms land the kills all over
    // it.
    std::uniform_int_distribution<int> pause(0, 4000);
    std::map<int, std::string> expected;
    auto expectedText = [&](int index) -> const std::string& {
        auto it = expected.find(index);
        if (it == expected.end()) it = expected.emplace(index, ExpectedDocument(f, index)).first;
        return it->second;
    };
    {
        platform::storage::SqliteKeyValueStore seed(path);
        seed.SetString(kUserKey, expectedText(0));
        ASSERT_TRUE(seed.Flush());
    }
    int lastReported = 0;
    for (int kills = 0; kills < kKills; ++kills) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            ChildLoop(f, path, fds[1]);
        }
        close(fds[1]);
        // Every other round lets the child reach its save loop first, so kills land inside saves; the others
        // kill it anywhere, also while it opens the store or loads the document.
        if (kills % 2 == 0) {
            int first = 0;
            if (read(fds[0], &first, sizeof first) == sizeof first) lastReported = first;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pause(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;
        int reported = 0;
        while (read(fds[0], &reported, sizeof reported) == sizeof reported) lastReported = reported;
        close(fds[0]);

        platform::storage::SqliteKeyValueStore store(path);
        ASSERT_TRUE(store.IsPersistent());
        ASSERT_FALSE(store.MovedAsidePath()) << "the store was unreadable after kill " << kills;
        ASSERT_TRUE(store.HasKey(kUserKey)) << "the document vanished after kill " << kills;
        Json doc = Json::parse(store.GetString(kUserKey), nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "kill " << kills << " left a torn document";
        int stored = doc["current_level_index"].get<int>();
        ASSERT_TRUE(stored == lastReported || stored == lastReported + 1)
            << "kill " << kills << ": stored " << stored << ", last reported " << lastReported;
        ASSERT_TRUE(store.GetString(kUserKey) == expectedText(stored)) << "kill " << kills;
        lastReported = stored;
    }
    std::printf("kills: %d, last document index: %d\n", kKills, lastReported);
    EXPECT_GT(lastReported, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tessaline::app::save
