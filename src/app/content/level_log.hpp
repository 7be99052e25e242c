#pragma once
// Logging for the level content and the level code: one named channel per class, routed through the default
// logger (the log manager installs its sinks there).
#include <string_view>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace tessaline::levels {

class LevelLog {
public:
    explicit LevelLog(std::string_view className) : _name(className) {}

    template <class... A>
    void Warning(fmt::format_string<A...> f, A&&... a) const {
        spdlog::default_logger_raw()->warn("[{}] {}", _name, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    void Error(fmt::format_string<A...> f, A&&... a) const {
        spdlog::default_logger_raw()->error("[{}] {}", _name, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    void Info(fmt::format_string<A...> f, A&&... a) const {
        spdlog::default_logger_raw()->info("[{}] {}", _name, fmt::format(f, std::forward<A>(a)...));
    }

private:
    std::string_view _name;
};

}  // namespace tessaline::levels
