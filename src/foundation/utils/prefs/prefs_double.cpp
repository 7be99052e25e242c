/*
 * Converts doubles to and from text that does not depend on the system's regional settings, with
 * spelled-out names for NaN and the infinities. Loading and saving both use this pair of
 * conversions.
 */
#include "foundation/utils/prefs/prefs_double.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace tessaline::foundation::utils {

std::string PrefsDouble::ToInvariantText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    // Fifteen digits do not tell all doubles apart: 0.1 + 0.2 is written as "0.3" and reads back
    // as the slightly different 0.3.
    return fmt::format("{:.15G}", value);
}

std::optional<double> PrefsDouble::ParseInvariant(std::string_view text) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    if (text == "NaN") return std::nan("");
    if (text == "Infinity") return negative ? -HUGE_VAL : HUGE_VAL;
    char first = text.front();
    // The sign is already gone, so a digit or point must follow. This refuses "--5" and also "inf"
    // and "nan", which from_chars would accept.
    if (!(first >= '0' && first <= '9') && first != '.') return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

double PrefsDouble::GetSavedValue(const double& defaultValue) {
    std::string text = Store().GetString(key, ToInvariantText(defaultValue));
    return ParseInvariant(text).value_or(defaultValue);
}

}  // namespace tessaline::foundation::utils
