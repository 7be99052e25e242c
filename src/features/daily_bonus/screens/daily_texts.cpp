/*
 * Turns a month number into a translation key and looks its name up, taking the separate Russian
 * key when the selected locale's code is "ru".
 */
#include "features/daily_bonus/screens/daily_texts.hpp"

#include "engine/localization/localization_settings.hpp"
#include "features/daily_bonus/clues/clue_text.hpp"

namespace tessaline::features::daily_bonus::daily_texts {

std::string MonthKey(int month, bool russian) {
    static const char* const names[] = {"january", "february", "march",     "april",   "may",      "june",
                                        "july",    "august",   "september", "october", "november", "december"};
    // Month 3 reads names[2], "march"; a month outside 1 to 12 leaves the key empty instead of
    // reading past the table.
    std::string key = month >= 1 && month <= 12 ? names[month - 1] : "";
    if (russian) key += "RussianGrammar";
    return key;
}

bool CurrentLanguageIsRussian() {
    auto* settings = engine::localization::LocalizationSettings::Instance();
    return settings && settings->SelectedLocale().code == "ru";
}

std::string MonthName(int month) { return clue_text::Lookup(MonthKey(month, CurrentLanguageIsRussian())); }

}  // namespace tessaline::features::daily_bonus::daily_texts
