#pragma once
// Logging for the level content and the level code: one log-manager logger per class name.
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::levels {

class LevelLog {
public:
    explicit LevelLog(std::string_view className) : _name(className) {}

    template <class... A>
    void Warning(fmt::format_string<A...> f, A&&... a) const {
        Write(foundation::logging::LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    void Error(fmt::format_string<A...> f, A&&... a) const {
        Write(foundation::logging::LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }
    // One warning per member of the wrong type in a record of a content file (it kept its default).
    void MemberProblems(std::string_view source, const std::string& record,
                        const std::vector<std::string>& problems) const {
        for (const auto& p : problems)
            Write(foundation::logging::LogLevel::Warning,
                  fmt::format("{}: {}.{}; the member keeps its default", source, record, p));
    }
    template <class... A>
    void Info(fmt::format_string<A...> f, A&&... a) const {
        Write(foundation::logging::LogLevel::Information, fmt::format(f, std::forward<A>(a)...));
    }

private:
    // The logger is asked per line: it stays valid across a restart of the log manager.
    void Write(foundation::logging::LogLevel level, const std::string& message) const {
        foundation::logging::LogWithLevel(foundation::logging::LogManager::GetLogger(_name), level, message);
    }

    std::string_view _name;
};

}  // namespace tessaline::levels
