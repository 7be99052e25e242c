#pragma once
// Localised text lookups over the current localisation settings (LocalizationSettings::Instance()).
// Each is one lookup with the fallback chain, no caching and no format arguments (callers fill "{0}", "{1}").
// Issued before the tables are ready, a lookup completes once they are. A key found nowhere gives "";
// an unknown table, or no localisation settings, fails the task.
#include <string>

#include "engine/localization/locale.hpp"
#include "engine/tasks/task.hpp"
#include "foundation/localization/localization_entry.hpp"

namespace tessaline::foundation::localization {

class LocalizationEntryExtensions {
public:
    // Default table, selected locale.
    static engine::tasks::Task<std::string> GetLocalizedString(std::string entry);
    // Default table, the given locale.
    static engine::tasks::Task<std::string> GetLocalizedString(std::string entry, engine::localization::Locale locale);
    // The entry's table, selected locale.
    static engine::tasks::Task<std::string> GetLocalizedString(LocalizationEntry entry);
};

}  // namespace tessaline::foundation::localization
