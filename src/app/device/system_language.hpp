#pragma once
// The device's system language as its English name ("English", "Russian", ...), the way the platform reports
// it: from LC_ALL, LC_MESSAGES or LANG ("ru_RU.UTF-8" -> "Russian"); "C"/"POSIX" or nothing set is English,
// a language the table does not know is "Unknown".
#include <optional>
#include <string>

#include "engine/di/deps.hpp"

namespace tessaline::app::device {

// "ru", "ru_RU.UTF-8", "pt-BR" -> "Russian", "Russian", "Portuguese".
std::string EnglishLanguageName(const std::string& localeText);

class SystemLanguage {
public:
    using Dependencies = engine::di::Deps<>;
    SystemLanguage() = default;
    // A fixed English name (tests, command-line override).
    explicit SystemLanguage(std::string englishName) : _fixed(std::move(englishName)) {}
    virtual ~SystemLanguage() = default;

    virtual std::string EnglishName() const;

private:
    std::optional<std::string> _fixed;
};

}  // namespace tessaline::app::device
