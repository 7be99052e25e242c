/*
 * Turns the process's locale variables into an English language name. The first non-empty variable
 * decides, and its leading language code is looked up in a fixed table. A name given at
 * construction bypasses both steps.
 */
#include "app/device/system_language.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace tessaline::app::device {

std::string EnglishLanguageName(const std::string& localeText) {
    // Codes may share a name: nb, nn and no all give "Norwegian", and sr and hr both give
    // "SerboCroatian".
    static const std::map<std::string, std::string> kNames = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
        {"ca", "Catalan"},       {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},
        {"el", "Greek"},         {"en", "English"},    {"es", "Spanish"},    {"et", "Estonian"},
        {"eu", "Basque"},        {"fi", "Finnish"},    {"fo", "Faroese"},    {"fr", "French"},
        {"he", "Hebrew"},        {"hu", "Hungarian"},  {"id", "Indonesian"}, {"is", "Icelandic"},
        {"it", "Italian"},       {"ja", "Japanese"},   {"ko", "Korean"},     {"lt", "Lithuanian"},
        {"lv", "Latvian"},       {"nb", "Norwegian"},  {"nl", "Dutch"},      {"nn", "Norwegian"},
        {"no", "Norwegian"},     {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},
        {"ru", "Russian"},       {"sk", "Slovak"},     {"sl", "Slovenian"},  {"sr", "SerboCroatian"},
        {"hr", "SerboCroatian"}, {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},
        {"uk", "Ukrainian"},     {"vi", "Vietnamese"}, {"zh", "Chinese"},    {"hi", "Hindi"},
    };
    std::string code;
    for (char c : localeText) {
        // Region, encoding and modifier are cut off: "pt_BR.UTF-8" leaves "pt", and "C.UTF-8"
        // leaves "c", which counts as English below.
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code.empty() || code == "c" || code == "posix") return "English";
    const auto it = kNames.find(code);
    return it == kNames.end() ? "Unknown" : it->second;
}

std::string SystemLanguage::EnglishName() const {
    // Tested by presence, so an empty fixed name is returned as it is.
    if (_fixed) return *_fixed;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // Returns even for a code the table lacks: LC_ALL="xx" gives "Unknown", and LANG is not
        // consulted.
        if (value && *value) return EnglishLanguageName(value);
    }
    return "English";
}

}  // namespace tessaline::app::device
