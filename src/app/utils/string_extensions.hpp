#pragma once
// Text operations for category names. Texts are UTF-8.
#include <string>
#include <string_view>

namespace tessaline::app::utils {

class StringExtensions {
public:
    // The first character upper-cased (full Unicode case mapping of the C.UTF-8 locale, never the process
    // locale), the rest unchanged. Null: engine::ArgumentNullException naming "input"; empty:
    // engine::ArgumentException "input cannot be empty".
    static std::string FirstCharToUpper(const char* input);
    static std::string FirstCharToUpper(std::string_view input);

    // "Animals 2" -> "Animals", "Big cats 12" -> "Big cats": when the last piece after a single space is a
    // 32-bit integer (optional sign, surrounding blanks), that piece and the space before it are removed.
    // Otherwise, and for a text without any space, the text is returned unchanged. Null:
    // engine::ArgumentNullException.
    static std::string WithoutNumbersAtTheEnd(const char* input);
    static std::string WithoutNumbersAtTheEnd(std::string_view input);

    // Every character upper-cased (the same case mapping as FirstCharToUpper); invalid UTF-8 bytes unchanged.
    static std::string ToUpper(std::string_view input);

    // ASCII letters lower-cased; other bytes unchanged.
    static std::string ToLowerAscii(std::string text);
    // Whether part occurs in text, ASCII letters compared without case.
    static bool ContainsIgnoringCase(const std::string& text, const std::string& part);
};

}  // namespace tessaline::app::utils
