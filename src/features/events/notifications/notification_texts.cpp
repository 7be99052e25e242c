/*
 * Finds a notification text by trying the default string table and then each content table until
 * one gives a non-empty answer, and fills placeholders in a single pass from left to right.
 */
#include "features/events/notifications/notification_texts.hpp"

#include "engine/localization/localization_settings.hpp"
#include "foundation/localization/localization_entry_extensions.hpp"

namespace tessaline::features::events::notifications {

namespace {
constexpr const char* kContentTables[] = {"WordDatabase", "GameData"};
}  // namespace

engine::tasks::Task<std::string> LookupText(std::string key) {
    using foundation::localization::LocalizationEntry;
    using foundation::localization::LocalizationEntryExtensions;
    std::string text = co_await LocalizationEntryExtensions::GetLocalizedString(key);
    if (!text.empty()) co_return text;
    auto* settings = engine::localization::LocalizationSettings::Instance();
    for (const char* table : kContentTables) {
        // A table that is not there is passed over. Without a settings instance every table is,
        // and the result is the empty string.
        if (!settings || !settings->HasTable(table)) continue;
        text = co_await LocalizationEntryExtensions::GetLocalizedString(LocalizationEntry(table, key));
        if (!text.empty()) co_return text;
    }
    co_return std::string();
}

std::string ReplaceToken(std::string_view text, std::string_view token, std::string_view value) {
    std::string out;
    // An empty token would be found at every position without moving the search on, so the loop
    // would never end.
    if (token.empty()) return std::string(text);
    for (std::size_t at = 0;;) {
        const auto found = text.find(token, at);
        if (found == std::string_view::npos) {
            out.append(text.substr(at));
            return out;
        }
        out.append(text.substr(at, found - at));
        out.append(value);
        // For "Win {0}!" the token is found at 4, so the search resumes at 7 and only "!" is left
        // to copy.
        at = found + token.size();
    }
}

}  // namespace tessaline::features::events::notifications
