/*
 * Gives parsers blank-trimming and a position that only moves forward over a view the caller keeps
 * alive. Readers consume what they match and report success, so callers chain them in the order of
 * the format. A failed number read may already have consumed digits, so the caller gives up
 * instead of trying another form.
 */
#pragma once
// Internal: a forward reader over date and time texts (ASCII digits only, no locale).
#include <cstdint>
#include <string_view>

namespace tessaline::platform::time::detail {

inline std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

class TextCursor {
public:
    explicit TextCursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    // The '\0' returned at the end is neither digit nor blank, so the reading loops stop there.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++pos_;
        return true;
    }
    // Reads minDigits..maxDigits decimal digits.
    bool Number(int minDigits, int maxDigits, std::int64_t& out) {
        int n = 0;
        std::int64_t value = 0;
        while (n < maxDigits && Peek() >= '0' && Peek() <= '9') {
            value = value * 10 + (text_[pos_++] - '0');
            ++n;
        }
        out = value;
        return n >= minDigits;
    }
    // Reads 1 to 7 fraction digits as ticks.
    bool Fraction(std::int64_t& ticks) {
        std::int64_t digits = 0;
        const std::size_t start = pos_;
        if (!Number(1, 7, digits)) return false;
        // Pads to seven places: ".5" reads 5 and becomes 5,000,000 ticks.
        for (std::size_t n = pos_ - start; n < 7; ++n) digits *= 10;
        ticks = digits;
        // An eighth digit fails the read instead of being dropped.
        return !(Peek() >= '0' && Peek() <= '9');
    }
    bool SkipBlanks() {
        const std::size_t start = pos_;
        while (Peek() == ' ') ++pos_;
        return pos_ > start;
    }
    std::string_view Rest() const { return text_.substr(pos_); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace tessaline::platform::time::detail
