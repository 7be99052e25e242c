// The game binary, headless, against the local backend on 127.0.0.1: its login, configuration and event log
// requests pass the server's own checks; with the server gone, the same run still wins its levels.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "backend_test_support.hpp"

#ifndef TESSALINE_GAME_EXE
#error "TESSALINE_GAME_EXE names the game binary"
#endif

namespace tessaline::services::backend {
namespace {

using tools::local_backend::LocalBackend;

// Runs the game to its end (bounded); the output and the number of levels it reported won.
struct GameRun {
    std::string output;
    // Stays -1 when no pipe could be made. Otherwise it holds the raw value from waitpid, to be
    // read with WIFEXITED and WEXITSTATUS.
    int status = -1;
    // Counts the matches in the collected output, so it depends on the game printing result=win
    // once for each level won.
    int Wins() const {
        static const std::regex line(R"(result=win)");
        return static_cast<int>(
            std::distance(std::sregex_iterator(output.begin(), output.end(), line), std::sregex_iterator()));
    }
};

// Starts the game as a child process and collects its output through a pipe until it ends or 240
// seconds have passed, when it is killed.
GameRun Play(const std::filesystem::path& data, const std::string& backendUrl, int levels) {
    GameRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        // Both streams go into one pipe, so a failed check can print errors and normal output
        // together.
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        setenv("TESSALINE_BACKEND_SECRET", testing::kTestSecret, 1);
        const std::string count = std::to_string(levels);
        execl(TESSALINE_GAME_EXE, TESSALINE_GAME_EXE, "--headless", "--autoplay", "--levels", count.c_str(),
              "--data-dir", data.c_str(), "--backend", backendUrl.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit leaves without running the exit handlers copied from
        // the test process.
        _exit(127);
    }
    // The parent gives up its writing end, or the pipe would not report its end after the child
    // has gone.
    close(fds[1]);
    // Reads must not block, because the loop also has to notice the child's end and the deadline.
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    for (;;) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<std::size_t>(n));
        // Asked after the pipe has been drained: a child stuck on a full pipe could not reach its
        // end.
        if (waitpid(pid, &run.status, WNOHANG) == pid) break;
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &run.status, 0);
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        poll(&p, 1, 20);
    }
    // Picks up what the child wrote between the last read and its exit.
    ssize_t n;
    char buffer[4096];
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    return run;
}

bool AllAccepted(const std::vector<tools::local_backend::Exchange>& exchanges) {
    // No request at all counts as a failure, so an endpoint the game didn't call can't pass
    // unnoticed.
    if (exchanges.empty()) return false;
    for (const auto& e : exchanges)
        if (e.status != 200 || !e.signatureOk) return false;
    return true;
}

TEST(GameAgainstBackend, HeadlessRunSpeaksTheProtocolAndPlaysOnWithoutTheServer) {
    std::random_device rd;
    const auto data = std::filesystem::temp_directory_path() / ("game-backend-" + std::to_string(rd()));
    LocalBackend server(testing::TestServerOptions());
    ASSERT_TRUE(server.Start());
    const GameRun online = Play(data, server.Url(), 3);
    EXPECT_TRUE(WIFEXITED(online.status) && WEXITSTATUS(online.status) == 0) << online.output;
    EXPECT_EQ(online.Wins(), 3) << online.output;
    EXPECT_TRUE(AllAccepted(server.JournalOf("api/secure/login/device")));
    EXPECT_TRUE(AllAccepted(server.JournalOf("api/configuration")));
    EXPECT_TRUE(AllAccepted(server.JournalOf("api/event/log")));
    EXPECT_FALSE(server.Events().empty());
    const std::string url = server.Url();
    server.Stop();

    // Same data directory and same address as before, but nobody answers there now; the three
    // levels must still be won and the exit code must be 0.
    const GameRun offline = Play(data, url, 3);
    EXPECT_TRUE(WIFEXITED(offline.status) && WEXITSTATUS(offline.status) == 0) << offline.output;
    EXPECT_EQ(offline.Wins(), 3) << offline.output;
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace tessaline::services::backend
