#pragma once
#include <string>

namespace tessaline::engine::localization {

struct Locale {
    std::string code;         // "en", "ru", ...
    std::string displayName;  // "English", "Russian (Русский)", ...
    bool operator==(const Locale& other) const { return code == other.code; }
};

}  // namespace tessaline::engine::localization
