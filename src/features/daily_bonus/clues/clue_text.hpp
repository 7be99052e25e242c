#pragma once
// Texts of the daily clues: localised lookups that complete at once (the tables are loaded at start-up), the
// bold upper-case form of a shown word, and a placeholder fill that never throws and never re-reads what it
// inserted.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaline::features::daily_bonus::clue_text {

// The entry of the default string table; the key itself when the tables have no text for it.
std::string Lookup(const std::string& key);
// A category's shown name: its entry under the lower-case name without a trailing number, else the name.
std::string CategoryName(const std::string& category);
// "<b>" + the word upper-cased + "</b>".
std::string FormatWord(std::string_view word);
std::string UpperCase(std::string_view text);
// One pass over the pattern: each token of the list is replaced where it occurs; anything else, a stray
// brace or an unknown index included, is kept as written.
std::string Fill(std::string_view pattern, const std::vector<std::pair<std::string, std::string>>& tokens);

}  // namespace tessaline::features::daily_bonus::clue_text
