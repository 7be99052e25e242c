#pragma once
// Hands an address to the desktop's opener (the browser for web pages, the mail program for "mailto:").
// Only "https:", "mailto:" and "market:" addresses are handed on, and only when they hold no whitespace,
// control character, quote, backslash or angle bracket; any other address is refused and logged. The opener
// program is started directly with the address as its one argument (posix_spawnp, never a shell), without
// waiting for it; its exit is reaped in the background. Main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::platform::os {

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // True when the address was handed to the opener; false when it was refused or the opener did not start.
    virtual bool OpenURL(const std::string& url) = 0;
};

// The address check the opener applies.
bool IsOpenableUrl(std::string_view url);

class UrlOpener : public IUrlOpener {
public:
    // `program` is looked up on PATH; the desktop's "xdg-open" unless a test names another.
    explicit UrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    bool OpenURL(const std::string& url) override;

    // The argument vector OpenURL starts: {program, url}.
    std::vector<std::string> Arguments(const std::string& url) const { return {program_, url}; }

private:
    std::string program_;
};

}  // namespace tessaline::platform::os
