#pragma once
// Hands an address to the desktop's opener (the browser for web pages, the mail program for "mailto:").
// Only "https:", "mailto:" and "market:" addresses are handed on, and only when they hold no whitespace,
// control character, quote, backslash or angle bracket; any other address is refused and logged. The opener
// program is started directly with the address as its one argument (posix_spawnp, never a shell), without
// waiting for it; its exit is reaped in the background. OpenURLAsync also learns whether the opener managed:
// it completes with the opener's success when the opener exits within kOpenerWait, and with true when it is
// still running then (a browser it waits for). Main thread only.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tasks/task.hpp"

namespace tessaline::platform::os {

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // True when the address was handed to the opener; false when it was refused or the opener did not start.
    virtual bool OpenURL(const std::string& url) = 0;
    // True when the address was opened; false when it was refused, the opener did not start or it failed.
    virtual engine::tasks::Task<bool> OpenURLAsync(std::string url);
};

// The address check the opener applies.
bool IsOpenableUrl(std::string_view url);

class UrlOpener : public IUrlOpener {
public:
    // `program` is looked up on PATH; the desktop's "xdg-open" unless a test names another.
    static constexpr std::chrono::milliseconds kOpenerWait{3000};

    explicit UrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    bool OpenURL(const std::string& url) override;
    engine::tasks::Task<bool> OpenURLAsync(std::string url) override;

    // The argument vector OpenURL starts: {program, url}.
    std::vector<std::string> Arguments(const std::string& url) const { return {program_, url}; }

private:
    // Starts the opener; the exit status lands in `status` (-1 while it runs). False: refused or not started.
    bool Start(const std::string& url, std::shared_ptr<std::atomic<int>> status);

    std::string program_;
};

}  // namespace tessaline::platform::os
