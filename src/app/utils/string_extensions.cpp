/*
 * Changes case and strips trailing numbers on UTF-8 text. The upper-casing methods share one path:
 * DecodeFirst takes a code point off the front, UpperCodePoint maps it and Encode turns it back
 * into bytes. Bytes that do not decode are passed through as they are. The lower-casing and search
 * methods work byte by byte instead.
 */
#include "app/utils/string_extensions.hpp"

#include <algorithm>
#include <cctype>

#include <locale.h>
#include <wctype.h>

#include <charconv>
#include <cstdint>

#include "engine/core/exceptions.hpp"

namespace tessaline::app::utils {

namespace {

locale_t Utf8Locale() {
    // Created on the first call and kept for the life of the process. If newlocale fails, the null
    // result is kept too, and UpperCodePoint then leaves non-ASCII characters as they are.
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return loc;
}

// Decodes the first code point; length 0 when the bytes are not valid UTF-8.
char32_t DecodeFirst(std::string_view s, size_t& length) {
    auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    length = 0;
    if (s.empty()) return 0;
    unsigned char c = b(0);
    // The high bits of the lead byte give the sequence length; a continuation byte or any other
    // pattern gives 0 and is rejected below.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || s.size() < n) return 0;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: for C3 A9 the lead leaves 3, and (3 << 6) | 0x29
        // is 0xE9.
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    length = n;
    return cp;
}

// The reverse of DecodeFirst: 0xC9 is below 0x800, so it becomes 0xC0 | 3 and 0x80 | 9, the bytes
// C3 89.
std::string Encode(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

char32_t UpperCodePoint(char32_t cp) {
    if (cp < 0x80) return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
    // The mapping is one code point to one, so a letter cannot expand into two.
    if (locale_t loc = Utf8Locale()) return static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), loc));
    return cp;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool IsInt32(std::string_view piece) {
    while (!piece.empty() && IsBlank(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && IsBlank(piece.back())) piece.remove_suffix(1);
    // from_chars accepts a minus sign but neither a plus sign nor leading blanks, so these are
    // removed first.
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty()) return false;
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // Both tests are needed: "2147483648" fails with an out-of-range error, while "12a" parses 12
    // but stops before the end.
    return ec == std::errc() && end == piece.data() + piece.size();
}

}  // namespace

std::string StringExtensions::FirstCharToUpper(const char* input) {
    // The check has to precede the conversion, because building a string_view from a null pointer
    // is undefined.
    if (!input) throw engine::ArgumentNullException("Value cannot be null. (Parameter 'input')");
    return FirstCharToUpper(std::string_view(input));
}

std::string StringExtensions::FirstCharToUpper(std::string_view input) {
    if (input.empty()) throw engine::ArgumentException("input cannot be empty (Parameter 'input')");
    size_t length = 0;
    char32_t first = DecodeFirst(input, length);
    if (length == 0) return std::string(input);
    return Encode(UpperCodePoint(first)) + std::string(input.substr(length));
}

std::string StringExtensions::ToUpper(std::string_view input) {
    std::string out;
    // Only a first estimate: a mapped character can take a different number of bytes, as when the
    // two-byte ı becomes I.
    out.reserve(input.size());
    while (!input.empty()) {
        size_t length = 0;
        const char32_t cp = DecodeFirst(input, length);
        if (length == 0) {
            // Copying one bad byte and moving on by one guarantees progress and lets decoding
            // resume at the next byte.
            out += input.front();
            input.remove_prefix(1);
            continue;
        }
        out += Encode(UpperCodePoint(cp));
        input.remove_prefix(length);
    }
    return out;
}

std::string StringExtensions::WithoutNumbersAtTheEnd(const char* input) {
    if (!input) throw engine::ArgumentNullException("Value cannot be null. (Parameter 'input')");
    return WithoutNumbersAtTheEnd(std::string_view(input));
}

std::string StringExtensions::WithoutNumbersAtTheEnd(std::string_view input) {
    // For "Big cats 12" the last space is at index 8, the piece is "12" and the first 8 characters
    // remain. A trailing space leaves an empty piece, so that text comes back whole.
    size_t space = input.rfind(' ');
    if (space == std::string_view::npos) return std::string(input);
    if (!IsInt32(input.substr(space + 1))) return std::string(input);
    return std::string(input.substr(0, space));
}

std::string StringExtensions::ToLowerAscii(std::string text) {
    // The unsigned char parameter keeps bytes above 0x7F from reaching tolower as negative values,
    // which it does not allow.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool StringExtensions::ContainsIgnoringCase(const std::string& text, const std::string& part) {
    // An empty part is found at position 0, so the result is then true.
    return ToLowerAscii(text).find(ToLowerAscii(part)) != std::string::npos;
}

}  // namespace tessaline::app::utils
