#pragma once
// Percent-encoding of URI components (RFC 3986).
#include <string>
#include <string_view>

namespace tessaline::platform::net {

// Keeps the unreserved characters (ASCII letters, digits, "-._~") and those in keep; encodes every other byte
// as %XX with upper-case hex digits.
inline std::string PercentEncode(std::string_view text, std::string_view keep = {}) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || keep.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace tessaline::platform::net
