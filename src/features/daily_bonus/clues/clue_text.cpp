/*
 * Turns localisation keys and category names into shown text and fills clue patterns. Both lookups
 * ask the localisation singleton and hand back their own argument when it is absent, not
 * initialised or has only an empty text, so a gap in the tables shows as a raw name instead of a
 * blank.
 */
#include "features/daily_bonus/clues/clue_text.hpp"

#include "app/utils/string_extensions.hpp"
#include "engine/localization/localization_settings.hpp"

namespace tessaline::features::daily_bonus::clue_text {

std::string Lookup(const std::string& key) {
    auto* settings = engine::localization::LocalizationSettings::Instance();
    if (!settings || !settings->IsInitialized() || key.empty()) return key;
    std::string text = settings->GetLocalizedString(settings->DefaultTable(), key);
    return text.empty() ? key : text;
}

// The fallback is the untouched argument, not the cleaned key: "Fruits2" is looked up as "fruits",
// but without an entry "Fruits2" is shown, number included.
std::string CategoryName(const std::string& category) {
    const std::string key = app::utils::StringExtensions::ToLowerAscii(
        app::utils::StringExtensions::WithoutNumbersAtTheEnd(std::string_view(category)));
    auto* settings = engine::localization::LocalizationSettings::Instance();
    if (!settings || !settings->IsInitialized()) return category;
    std::string text = settings->GetLocalizedString(settings->DefaultTable(), key);
    return text.empty() ? category : text;
}

std::string UpperCase(std::string_view text) { return app::utils::StringExtensions::ToUpper(text); }

std::string FormatWord(std::string_view word) { return "<b>" + UpperCase(word) + "</b>"; }

std::string Fill(std::string_view pattern, const std::vector<std::pair<std::string, std::string>>& tokens) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t at = 0;
    while (at < pattern.size()) {
        bool replaced = false;
        for (const auto& [token, value] : tokens) {
            // The first token in list order that fits here wins, so a token that is a prefix of
            // another must come after it.
            if (!token.empty() && pattern.compare(at, token.size(), token) == 0) {
                out += value;
                at += token.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += pattern[at++];
    }
    return out;
}

}  // namespace tessaline::features::daily_bonus::clue_text
