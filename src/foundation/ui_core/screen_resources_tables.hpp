#pragma once
// The program's screen tables (screen class -> content key), registered before the container starts; the
// screen resources resolver gathers them at start-up. Each module adds its tables under a source name (for messages).
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "foundation/ui_core/screen_type.hpp"

namespace tessaline::foundation::ui_core {

struct ScreenTableEntry {
    ScreenType screen;
    std::string key;

    template <class TScreen>
    static ScreenTableEntry Of(std::string key) {
        return ScreenTableEntry{ScreenType::Of<TScreen>(), std::move(key)};
    }
};
using ScreenTable = std::vector<ScreenTableEntry>;

class ScreenResourcesTables {
public:
    void Add(std::string source, ScreenTable table) { tables_.emplace_back(std::move(source), std::move(table)); }
    const std::vector<std::pair<std::string, ScreenTable>>& Tables() const { return tables_; }

private:
    std::vector<std::pair<std::string, ScreenTable>> tables_;
};

}  // namespace tessaline::foundation::ui_core
