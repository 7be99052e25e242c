/*
 * Checks an address, spawns the opener program and watches its exit from a detached thread. Both
 * public calls go through Start; they differ only in the status cell they pass. OpenURL passes
 * none and returns once the program is spawned, while OpenURLAsync shares an atomic with the
 * thread and polls it through the scheduler until an exit arrives or the wait runs out.
 */
#include "platform/os/url_opener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <thread>

#include <spdlog/spdlog.h>

#include "engine/tasks/scheduler.hpp"

extern char** environ;

namespace tessaline::platform::os {

namespace {

constexpr std::array<std::string_view, 3> kSchemes = {"https://", "mailto:", "market://"};

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool IsRefusedChar(unsigned char c) {
    return c <= 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>';
}

// The address without its query, for the log: a mail body carries the player's details.
std::string ForLog(std::string_view url) {
    const auto cut = std::min(url.find('?'), std::min<size_t>(url.size(), 80));
    std::string shown(url.substr(0, cut));
    for (auto& c : shown)
        if (IsRefusedChar(static_cast<unsigned char>(c))) c = '?';
    return shown;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    const auto scheme = std::find_if(kSchemes.begin(), kSchemes.end(),
                                     [&](std::string_view s) { return StartsWithIgnoringCase(url, s); });
    if (scheme == kSchemes.end() || url.size() == scheme->size()) return false;
    return std::none_of(url.begin(), url.end(), [](char c) { return IsRefusedChar(static_cast<unsigned char>(c)); });
}

engine::tasks::Task<bool> IUrlOpener::OpenURLAsync(std::string url) { co_return OpenURL(url); }

bool UrlOpener::OpenURL(const std::string& url) { return Start(url, nullptr); }

engine::tasks::Task<bool> UrlOpener::OpenURLAsync(std::string url) {
    // Shared ownership lets the waiting thread store its result even after this coroutine has
    // timed out and ended.
    auto status = std::make_shared<std::atomic<int>>(-1);
    if (!Start(url, status)) co_return false;
    const auto until = std::chrono::steady_clock::now() + kOpenerWait;
    engine::tasks::Task<void> settled = engine::tasks::WaitUntil(
        [status, until] { return status->load() >= 0 || std::chrono::steady_clock::now() >= until; });
    co_await settled;
    const int exit = status->load();
    if (exit > 0) spdlog::warn("UrlOpener: {} could not open {} (exit {})", program_, ForLog(url), exit);
    // Both 0 and -1 (still running at the deadline) count as opened; an exit of 1 or more gives
    // false.
    co_return exit <= 0;
}

bool UrlOpener::Start(const std::string& url, std::shared_ptr<std::atomic<int>> status) {
    if (!IsOpenableUrl(url)) {
        spdlog::warn("UrlOpener: refused the address \"{}\"", ForLog(url));
        return false;
    }
    auto args = Arguments(url);
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay alive and unchanged until
    // posix_spawnp returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        spdlog::error("UrlOpener: {} did not start (error {})", program_, error);
        return false;
    }
    // The opener returns quickly; reap it so no zombie is left, and pass its exit on.
    std::thread([pid, status = std::move(status)] {
        int result = 0;
        const bool reaped = ::waitpid(pid, &result, 0) == pid;
        // OpenURL passes no status, yet the child must still be waited for, hence the check comes
        // after waitpid.
        if (!status) return;
        // If waitpid fails the exit is unknown and 0 is stored, which reads as success; an opener
        // ended by a signal stores 128, a failure.
        if (!reaped)
            status->store(0);
        else
            status->store(WIFEXITED(result) ? WEXITSTATUS(result) : 128);
    }).detach();
    spdlog::info("UrlOpener: opened {}", ForLog(url));
    return true;
}

}  // namespace tessaline::platform::os
