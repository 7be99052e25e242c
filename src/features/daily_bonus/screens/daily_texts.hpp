#pragma once
// Texts shared by the daily screens: the month keys ("january" ... "december", with "RussianGrammar" appended
// while Russian is the language) and their localised names.
#include <string>

namespace tessaline::features::daily_bonus::daily_texts {

std::string MonthKey(int month, bool russian);
// The selected language is Russian.
bool CurrentLanguageIsRussian();
// The localised name of the month (1-12) in the selected language.
std::string MonthName(int month);

}  // namespace tessaline::features::daily_bonus::daily_texts
