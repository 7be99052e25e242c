/*
 * Turns typed analytics values into locale-free text. ValueText visits the variant and picks the
 * form by the held type; both float widths go through one template built on std::to_chars, which
 * ignores the locale.
 */
#include "app/ports/analytics/analytics_params.hpp"

#include <charconv>
#include <cmath>

namespace tessaline::app::ports::analytics {

namespace {

template <class T>
std::string ShortestText(T value) {
    // std::to_chars would spell these "nan" and "inf", so they are written out first.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    // Plain notation for the magnitudes the game sends; the exponent form only for very large or small ones.
    const double magnitude = std::fabs(static_cast<double>(value));
    // 1e14 gives "100000000000000" and 1e15 gives "1e+15". Zero is kept out of the small-number
    // test and stays in fixed form.
    const auto format = (magnitude != 0.0 && (magnitude >= 1e15 || magnitude < 1e-5)) ? std::chars_format::general
                                                                                      : std::chars_format::fixed;
    // Without a precision argument to_chars writes the shortest digits that read back exactly. It
    // adds no terminating zero, hence the range constructor below.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value, format);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

}  // namespace

std::string FloatText(double value) { return ShortestText(value); }
// Kept apart from the double overload: 0.1f gives "0.1", while widened to double it would give
// "0.10000000149011612".
std::string FloatText(float value) { return ShortestText(value); }

std::string ValueText(const AnalyticsValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "NULL"; }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(bool v) const { return BoolText(v); }
        std::string operator()(std::uint8_t v) const { return std::to_string(static_cast<unsigned>(v)); }
        std::string operator()(std::int16_t v) const { return std::to_string(static_cast<int>(v)); }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(float v) const { return FloatText(v); }
        std::string operator()(double v) const { return FloatText(v); }
        std::string operator()(const Decimal& v) const { return v.text; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace tessaline::app::ports::analytics
