#pragma once
#include <string>

namespace tessaline::foundation::localization {

// A key in a named string table.
struct LocalizationEntry {
    LocalizationEntry(std::string tableKey, std::string localizationKey)
        : Key(std::move(localizationKey)), TableKey(std::move(tableKey)) {}

    std::string Key;
    std::string TableKey;
};

}  // namespace tessaline::foundation::localization
