// The real game binary plays on its own (--headless --autoplay) over one data folder and is killed with
// SIGKILL at random moments, then started again. Half of the kills aim at the end of a level: from the moment
// the stored field shows its last few tiles in play, through the win pause, to the win screen. After every
// kill:
// - both SQLite files pass an integrity check and the player document parses;
// - the level index never goes back, and every level the run reported as won is counted;
// - the stored progress is never a finished field, and the record of a generated level in progress is stored;
// and no launch reported a stuck field or a level that no longer fits its saved tiles. Bonus quote levels come
// up between the default ones (the first offer after the first win); some kills aim at a bonus level in play:
// - the bonus progress never goes back, and every bonus level the run reported as won is counted;
// - a bonus level left by a kill is passed once by the next launch's main menu (its record cleared).
// A last launch must win two levels from where the kills left the folder.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/files/data_folder.hpp"
#include "platform/storage/sqlite_key_value_store.hpp"

#ifndef TESSALINE_GAME_EXE
#error "TESSALINE_GAME_EXE names the game binary"
#endif

namespace tessaline::composition {
namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

constexpr int kKills = 50;
// The exit code of a game started on a folder another game holds.
constexpr int kExitFolderInUse = 3;
// The played levels start before the end of the authored list, so generated levels are made, stored and
// resumed.
constexpr int kFirstLevelIndex = 40;

// A read-only view of one SQLite file of the data folder.
class Db {
public:
    explicit Db(const std::filesystem::path& path) {
        if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) Close();
        if (_db) sqlite3_busy_timeout(_db, 200);
    }
    ~Db() { Close(); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    bool Open() const { return _db != nullptr; }

    // The first column of the first row, or nullopt (no row, or an error).
    std::optional<std::string> Text(const char* sql, const std::string& parameter = {}) {
        if (!_db) return std::nullopt;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr) != SQLITE_OK) return std::nullopt;
        if (sqlite3_bind_parameter_count(stmt) > 0)
            sqlite3_bind_text(stmt, 1, parameter.data(), static_cast<int>(parameter.size()), SQLITE_STATIC);
        std::optional<std::string> out;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* b = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
            out.emplace(b ? b : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    void Close() {
        if (_db) sqlite3_close_v2(_db);
        _db = nullptr;
    }
    sqlite3* _db = nullptr;
};

std::optional<Json> StoredUser(Db& db) {
    auto text = db.Text("SELECT value FROM kv WHERE key = 'user'");
    if (!text) return std::nullopt;
    Json j = Json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

// Tiles of the stored progress still in play; nullopt without a stored tile list.
std::optional<int> TilesInPlay(const Json& user) {
    auto progress = user.find("level_progress");
    if (progress == user.end() || !progress->is_object()) return std::nullopt;
    auto words = progress->find("words_data");
    if (words == progress->end() || !words->is_array() || words->empty()) return std::nullopt;
    int n = 0;
    for (const auto& w : *words)
        if (!w.value("IsDisabled", false)) ++n;
    return n;
}

// One launch of the game, its output collected from a pipe.
class Game {
public:
    // `inChild` runs in the new process just before the game is started in it.
    Game(const std::filesystem::path& data, int levels, void (*inChild)() = nullptr) {
        int fds[2];
        if (pipe(fds) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            dup2(fds[1], STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            if (inChild) inChild();
            const std::string count = std::to_string(levels);
            execl(TESSALINE_GAME_EXE, TESSALINE_GAME_EXE, "--headless", "--autoplay", "--levels", count.c_str(),
                  "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        _out = fds[0];
        fcntl(_out, F_SETFL, fcntl(_out, F_GETFL) | O_NONBLOCK);
    }
    ~Game() {
        Kill();
        if (_out >= 0) close(_out);
    }
    bool Started() const { return _pid > 0; }

    // Reads what the game wrote so far; false once it has exited.
    bool Pump() {
        char buffer[4096];
        ssize_t n;
        while (_out >= 0 && (n = read(_out, buffer, sizeof buffer)) > 0)
            output.append(buffer, static_cast<std::size_t>(n));
        if (_pid > 0 && !_exited) {
            int status = 0;
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _exited = true;
                exitStatus = status;
            }
        }
        return !_exited;
    }
    void Signal(int signal) {
        if (_pid > 0 && !_exited) kill(_pid, signal);
    }
    // Closes the reading end of the game's console, as a pipe into a program that ended does.
    void CloseOutput() {
        if (_out >= 0) close(_out);
        _out = -1;
    }
    void Kill() {
        if (_pid <= 0 || _exited) return;
        kill(_pid, SIGKILL);
        waitpid(_pid, &exitStatus, 0);
        _exited = true;
        Pump();
    }
    // Waits for the end for at most the given time; false when it was still running.
    bool Wait(std::chrono::seconds limit) {
        const auto until = Clock::now() + limit;
        while (Pump()) {
            if (Clock::now() > until) return false;
            pollfd p{_out, POLLIN, 0};
            if (_out >= 0)
                poll(&p, 1, 20);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Pump();
        return true;
    }
    // Highest bonus level number the run reported as won, or -1.
    int LastWonBonusLevel() const {
        static const std::regex line(R"((^|\n)level (\d+) id=\S* kind=bonus result=win)");
        int last = -1;
        for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
            last = std::max(last, std::stoi((*it)[2]));
        return last;
    }
    // Any level line: the launch went through the main menu into play.
    bool PlayedALevel() const { return output.find("\nlevel ") != std::string::npos || output.rfind("level ", 0) == 0; }
    // Highest level number the run reported as won, or -1.
    int LastWonLevel() const {
        static const std::regex line(R"((^|\n)level (\d+) id=\S* kind=default result=win)");
        int last = -1;
        for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
            last = std::max(last, std::stoi((*it)[2]));
        return last;
    }

    std::string output;
    int exitStatus = 0;

private:
    pid_t _pid = -1;
    int _out = -1;
    bool _exited = false;
};

// The bonus part of the player document.
Json BonusData(const Json& user) {
    auto bonus = user.find("bonus_level_data");
    return bonus != user.end() && bonus->is_object() ? *bonus : Json::object();
}

std::filesystem::path MakeDataFolder() {
    // A killed process loses nothing it wrote to the page cache: the folder may live in memory.
    std::string pattern =
        access("/dev/shm", W_OK) == 0 ? "/dev/shm/tessaline-game-kill-XXXXXX" : "/tmp/tessaline-game-kill-XXXXXX";
    char* made = mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::path();
}

TEST(GameKillLoop, KillsLoseNoWonLevelNeverMoveTheIndexBackAndLeaveNoFieldThatCannotBeWon) {
    const auto data = MakeDataFolder();
    ASSERT_FALSE(data.empty());
    {
        platform::storage::SqliteKeyValueStore seed(data / "prefs.sqlite");
        // The bonus offer is due after the first win.
        seed.SetString("user", Json{{"tutorial_finished", true},
                                    {"current_level_index", kFirstLevelIndex},
                                    {"bonus_level_data", {{"bonus_level_since_last_bonus", 5}}}}
                                   .dump());
        ASSERT_TRUE(seed.Flush());
    }
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Measured on the launches that got there (a first guess until then): from the launch to its first win
    // line, and from the last tiles of a level to its win line.
    double firstWinSeconds = 3.0;
    double endOfLevelSeconds = 1.0;
    auto seconds = [](double s) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    int lastIndex = kFirstLevelIndex;
    int aimedAtTheEnd = 0, endsSeen = 0, secondStarts = 0;
    int lastBonusProgress = 0, bonusKills = 0, bonusWins = 0;
    // A bonus level a kill left in play: the bonus progress at the kill.
    std::optional<int> bonusLeftAt;
    const auto loopStart = Clock::now();

    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        // Every fourth round waits for a bonus level in play instead of a random moment: the offer is made due
        // for the launch's first win.
        const bool aimAtABonusLevel = round % 4 == 0;
        if (aimAtABonusLevel) {
            platform::storage::SqliteKeyValueStore store(data / "prefs.sqlite");
            Json user = Json::parse(store.GetString("user", "{}"), nullptr, false);
            ASSERT_TRUE(user.is_object());
            user["bonus_level_data"]["bonus_level_since_last_bonus"] = 5;
            store.SetString("user", user.dump());
            ASSERT_TRUE(store.Flush());
        }
        Game game(data, 1000);
        ASSERT_TRUE(game.Started());
        const auto launched = Clock::now();
        const bool aimAtTheEnd = round % 2 == 1;
        std::optional<Clock::time_point> killAt;
        if (!aimAtTheEnd && !aimAtABonusLevel) killAt = launched + seconds(unit(rng) * 1.3 * firstWinSeconds);
        if (aimAtABonusLevel) killAt = launched + std::chrono::seconds(30);
        bool bonusSeen = false;
        std::optional<Clock::time_point> endSeen;
        bool firstWinTimed = false;
        std::unique_ptr<Db> watch;
        int wonBefore = -1;
        bool secondTried = false;
        while (game.Pump()) {
            const auto now = Clock::now();
            if (killAt && now >= killAt) break;
            if (aimAtABonusLevel && !bonusSeen) {
                if (!watch || !watch->Open()) watch = std::make_unique<Db>(data / "prefs.sqlite");
                if (auto user = StoredUser(*watch);
                    user && !BonusData(*user).value("unfinished_bonus_level_id", "").empty()) {
                    bonusSeen = true;
                    killAt = now + seconds(unit(rng) * 1.5);
                }
            }
            if (aimAtTheEnd && !endSeen) {
                if (!watch || !watch->Open()) watch = std::make_unique<Db>(data / "prefs.sqlite");
                if (auto user = StoredUser(*watch)) {
                    auto inPlay = TilesInPlay(*user);
                    if (inPlay && *inPlay <= 4) {
                        endSeen = now;
                        wonBefore = game.LastWonLevel();
                        killAt = now + seconds(unit(rng) * 1.2 * endOfLevelSeconds);
                        ++aimedAtTheEnd;
                    }
                }
            }
            // Once the first game holds the folder (it logs its start after taking the lock; a loaded machine
            // may take long to get there).
            if (round % 5 == 2 && !secondTried && now - launched > std::chrono::milliseconds(300) &&
                game.output.find("Tessaline starting") != std::string::npos) {
                // A second game on the folder during the run says so and quits; the run goes on.
                secondTried = true;
                Game second(data, 1);
                ASSERT_TRUE(second.Started());
                ASSERT_TRUE(second.Wait(std::chrono::seconds(30))) << "the second game did not quit";
                EXPECT_TRUE(WIFEXITED(second.exitStatus) && WEXITSTATUS(second.exitStatus) == kExitFolderInUse)
                    << second.output;
                EXPECT_NE(second.output.find("Another Tessaline game is running"), std::string::npos) << second.output;
                ++secondStarts;
            }
            if (!firstWinTimed && game.LastWonLevel() >= 0) {
                firstWinTimed = true;
                firstWinSeconds = 0.5 * firstWinSeconds + 0.5 * std::chrono::duration<double>(now - launched).count();
            }
            if (endSeen && game.LastWonLevel() > wonBefore) {
                // The win line came before the kill: the end of a level takes about this long here.
                endOfLevelSeconds =
                    0.5 * endOfLevelSeconds + 0.5 * std::chrono::duration<double>(now - *endSeen).count();
                ++endsSeen;
                wonBefore = game.LastWonLevel();
            }
            if (now - launched > std::chrono::seconds(60)) FAIL() << "no kill moment within a minute\n" << game.output;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        watch.reset();
        game.Kill();
        ASSERT_TRUE(WIFSIGNALED(game.exitStatus)) << "the game ended by itself\n" << game.output;

        for (const char* bad :
             {"result=stuck", "result=no_level", "Autoplay stuck", "do not fit its layout", "are a finished field"})
            ASSERT_EQ(game.output.find(bad), std::string::npos) << bad << "\n" << game.output;

        Db prefs(data / "prefs.sqlite");
        ASSERT_TRUE(prefs.Open());
        EXPECT_EQ(prefs.Text("PRAGMA integrity_check"), "ok");
        auto user = StoredUser(prefs);
        ASSERT_TRUE(user) << "the player document is missing or does not parse";
        const int index = user->value("current_level_index", -1);
        ASSERT_GE(index, lastIndex) << "the level index went back";
        ASSERT_GT(index, game.LastWonLevel()) << "a level reported as won is not counted\n" << game.output;
        lastIndex = index;
        if (auto inPlay = TilesInPlay(*user)) ASSERT_GT(*inPlay, 0) << "a finished field is stored as progress";

        const Json bonus = BonusData(*user);
        const int bonusProgress = bonus.value("bonus_level_overall_index", 0);
        ASSERT_GE(bonusProgress, lastBonusProgress) << "the bonus progress went back";
        ASSERT_GE(bonusProgress, game.LastWonBonusLevel()) << "a bonus level reported as won is not counted";
        if (game.LastWonBonusLevel() > 0) ++bonusWins;
        // The launch after a kill in a bonus level went through the menu: that level was passed.
        if (bonusLeftAt && game.PlayedALevel()) {
            EXPECT_GE(bonusProgress, *bonusLeftAt + 1) << "a bonus level left by a kill was not passed";
            bonusLeftAt.reset();
        }
        const bool inBonusLevel = !bonus.value("unfinished_bonus_level_id", "").empty();
        if (inBonusLevel && !bonusLeftAt) bonusLeftAt = bonusProgress;
        if (inBonusLevel && bonusSeen) ++bonusKills;
        lastBonusProgress = bonusProgress;

        if (std::filesystem::exists(data / "levels.sqlite")) {
            Db levels(data / "levels.sqlite");
            ASSERT_TRUE(levels.Open());
            EXPECT_EQ(levels.Text("PRAGMA integrity_check"), "ok");
            const auto progress = user->find("level_progress");
            if (progress != user->end() && progress->is_object() && progress->value("is_generated_level", false) &&
                progress->contains("words_data"))
                EXPECT_TRUE(levels.Text("SELECT 1 FROM records WHERE id = ?1", progress->value("level_id", "")))
                    << "the generated level in progress is not stored";
        }
    }
    std::printf(
        "kills: %d (%d aimed at the end of a level, %d level ends timed, %d second starts, %d in a bonus level), "
        "levels %d to %d, bonus levels passed %d (%d launches won one), %.1f s\n",
        kKills, aimedAtTheEnd, endsSeen, secondStarts, bonusKills, kFirstLevelIndex, lastIndex, lastBonusProgress,
        bonusWins, std::chrono::duration<double>(Clock::now() - loopStart).count());
    EXPECT_GT(secondStarts, 0);
    EXPECT_GT(bonusKills, 0) << "no kill came in a bonus level";
    EXPECT_GT(lastIndex, kFirstLevelIndex + 2) << "the kills left too little time to play";

    // From where the kills left it, the game plays on.
    Game last(data, 2);
    ASSERT_TRUE(last.Wait(std::chrono::seconds(120))) << last.output;
    EXPECT_TRUE(WIFEXITED(last.exitStatus) && WEXITSTATUS(last.exitStatus) == 0) << last.output;
    EXPECT_NE(last.output.find("autoplay: 2 of 2 levels won"), std::string::npos) << last.output;
    std::filesystem::remove_all(data);
}

TEST(GameKillLoop, AGameOnAFolderAnotherProcessHoldsQuitsWritingNothing) {
    const auto data = MakeDataFolder();
    ASSERT_FALSE(data.empty());
    {
        platform::files::DataFolderLock held(data);
        ASSERT_EQ(held.GetState(), platform::files::DataFolderLock::State::Held);
        Game game(data, 1);
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(game.Wait(std::chrono::seconds(30)));
        EXPECT_TRUE(WIFEXITED(game.exitStatus) && WEXITSTATUS(game.exitStatus) == kExitFolderInUse) << game.output;
        EXPECT_NE(game.output.find("Another Tessaline game is running"), std::string::npos) << game.output;
        EXPECT_TRUE(std::filesystem::is_empty(data)) << "the second game wrote into the folder";
    }
    // Once the holder is gone (as when it is killed), a game runs there.
    Game game(data, 1);
    ASSERT_TRUE(game.Wait(std::chrono::seconds(120))) << game.output;
    EXPECT_TRUE(WIFEXITED(game.exitStatus) && WEXITSTATUS(game.exitStatus) == 0) << game.output;
    std::filesystem::remove_all(data);
}

// SIGHUP quits as SIGTERM does: the run ends by itself with exit code 0.
TEST(GameProcess, SighupQuitsAsSigtermDoes) {
    const auto data = MakeDataFolder();
    ASSERT_FALSE(data.empty());
    Game game(data, 1000);
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (game.Pump() && game.output.find("Tessaline starting") == std::string::npos && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    game.Signal(SIGHUP);
    ASSERT_TRUE(game.Wait(std::chrono::seconds(60))) << game.output;
    EXPECT_TRUE(WIFEXITED(game.exitStatus) && WEXITSTATUS(game.exitStatus) == 0) << game.output;
    EXPECT_NE(game.output.find("Signal 1 received; quitting"), std::string::npos) << game.output;
    std::filesystem::remove_all(data);
}

// A request that is already waiting when the game starts (a launcher kept it blocked) quits the run.
TEST(GameProcess, ARequestBeforeTheStartQuitsTheRun) {
    const auto data = MakeDataFolder();
    ASSERT_FALSE(data.empty());
    Game game(data, 1000, [] {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        sigprocmask(SIG_BLOCK, &set, nullptr);
        raise(SIGTERM);  // pending across the exec
    });
    ASSERT_TRUE(game.Wait(std::chrono::seconds(60))) << game.output;
    EXPECT_TRUE(WIFEXITED(game.exitStatus) && WEXITSTATUS(game.exitStatus) == 0) << game.output;
    EXPECT_NE(game.output.find("Signal 15 received; quitting"), std::string::npos) << game.output;
    EXPECT_NE(game.output.find("(quit)"), std::string::npos) << game.output;
    std::filesystem::remove_all(data);
}

// A console piped into a program that ended (`| head -1`) does not end the game.
TEST(GameProcess, AClosedConsolePipeDoesNotEndTheGame) {
    const auto data = MakeDataFolder();
    ASSERT_FALSE(data.empty());
    Game game(data, 1);
    game.CloseOutput();
    ASSERT_TRUE(game.Wait(std::chrono::seconds(120)));
    EXPECT_FALSE(WIFSIGNALED(game.exitStatus)) << "ended by signal " << WTERMSIG(game.exitStatus);
    EXPECT_TRUE(WIFEXITED(game.exitStatus) && WEXITSTATUS(game.exitStatus) == 0);
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace tessaline::composition
