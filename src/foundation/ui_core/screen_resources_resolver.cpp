/*
 * Turns the per-module screen tables into one flat map when the container starts, after which a
 * lookup is a single search by exact class. Until Initialize has run, a lookup comes back empty,
 * just as for an unlisted class.
 */
#include "foundation/ui_core/screen_resources_resolver.hpp"

#include <set>

#include "engine/core/exceptions.hpp"

namespace tessaline::foundation::ui_core {

ScreenResourcesResolver::ScreenResourcesResolver(std::shared_ptr<ScreenResourcesTables> tables)
    : _tables(std::move(tables)) {}

void ScreenResourcesResolver::Initialize() {
    for (const auto& [source, table] : _tables->Tables()) {
        // A table is a map: a class listed twice in it ends with its later key.
        std::map<std::type_index, const ScreenTableEntry*> own;
        for (const auto& entry : table) own[entry.screen.type] = &entry;
        for (const auto& entry : table) {
            // Compares addresses, not keys: with rows A=k1, B=k2, A=k3 the first row is skipped
            // and A gets k3, so a repeat inside one table does not trip the duplicate check below.
            if (own.at(entry.screen.type) != &entry) continue;
            if (!_screens_info.emplace(entry.screen.type, entry.key).second)
                throw engine::InvalidOperationException("The screen class " + entry.screen.name + " of table " +
                                                        source + " is already listed in another screen table");
        }
    }
}

std::optional<std::string> ScreenResourcesResolver::GetScreenGuidByType(std::type_index type) const {
    if (auto it = _screens_info.find(type); it != _screens_info.end()) return it->second;
    return std::nullopt;
}

}  // namespace tessaline::foundation::ui_core
