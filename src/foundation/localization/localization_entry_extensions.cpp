/*
 * Sends the three public overloads through one Lookup coroutine, which chooses the table and
 * awaits the settings' string lookup. An absent table means the default one, while an absent
 * locale is passed on for the settings to resolve.
 */
#include "foundation/localization/localization_entry_extensions.hpp"

#include "engine/core/exceptions.hpp"
#include "engine/localization/localization_settings.hpp"

namespace tessaline::foundation::localization {
namespace tasks = engine::tasks;
using engine::localization::LocalizationSettings;

namespace {

LocalizationSettings& Settings() {
    auto* settings = LocalizationSettings::Instance();
    if (!settings) throw engine::InvalidOperationException("No localization settings are set");
    return *settings;
}

tasks::Task<std::string> Lookup(std::optional<std::string> table, std::string key,
                                std::optional<engine::localization::Locale> locale) {
    // Fetched inside the coroutine, so the exception for missing settings reaches the caller
    // through the task and not from the call itself.
    auto& settings = Settings();
    co_return co_await settings.GetLocalizedStringAsync(table ? *table : settings.DefaultTable(), std::move(key),
                                                        std::move(locale));
}

}  // namespace

tasks::Task<std::string> LocalizationEntryExtensions::GetLocalizedString(std::string entry) {
    return Lookup(std::nullopt, std::move(entry), std::nullopt);
}

tasks::Task<std::string> LocalizationEntryExtensions::GetLocalizedString(std::string entry,
                                                                         engine::localization::Locale locale) {
    return Lookup(std::nullopt, std::move(entry), std::move(locale));
}

tasks::Task<std::string> LocalizationEntryExtensions::GetLocalizedString(LocalizationEntry entry) {
    // The table key is passed as given: even an empty one counts as a table and does not fall back
    // to the default.
    return Lookup(std::move(entry.TableKey), std::move(entry.Key), std::nullopt);
}

}  // namespace tessaline::foundation::localization
