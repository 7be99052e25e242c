/*
 * Turns an event's typed parameters into the form its destination takes and hands them to that
 * destination's SDK or pipeline. For the flagged destinations the base class tests the flags
 * first, and InternalSendEvent then converts and sends; the ByteBrew element has no such test. The
 * AppsFlyer and in-house elements pass their values through CommaRuleText, which relies on a
 * strict parser: either the whole text reads as a number and is rewritten, or it is kept as it
 * was.
 */
#include "services/backend/analytics/analytics_elements.hpp"

#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

#include <spdlog/spdlog.h>

namespace tessaline::services::backend::analytics {

namespace {

namespace sdk_analytics = platform::sdk::app_analytics;

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

// Reports the blank's length in bytes through width, since the no-break space takes two bytes in
// UTF-8 and the others one. The caller must keep i below s.size(); width is untouched when the
// answer is false.
bool IsBlank(std::string_view s, std::size_t i, std::size_t& width) {
    if (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r') {
        width = 1;
        return true;
    }
    if (s.substr(i, kNoBreakSpace.size()) == kNoBreakSpace) {
        width = kNoBreakSpace.size();
        return true;
    }
    return false;
}

void SkipBlanks(std::string_view s, std::size_t& i) {
    std::size_t width = 0;
    while (i < s.size() && IsBlank(s, i, width)) i += width;
}

bool SkipCurrency(std::string_view s, std::size_t& i) {
    if (s.substr(i, 2) == "kr") {
        i += 2;
        return true;
    }
    return false;
}

// A Swedish decimal number (any number style) as text with a decimal point and the same scale; none when the
// text is no such number.
std::optional<std::string> SwedishDecimalToPointText(std::string_view s) {
    // One cursor moves past each accepted piece, and the text counts as a number when the cursor
    // ends at s.size(). The flags let a sign and a currency stand before or after the digits, but
    // at most once.
    std::size_t i = 0;
    bool negative = false, signSeen = false, parenthesis = false, currency = false;
    auto takeSign = [&]() {
        // Does nothing once a sign was seen, so it can be tried at several places: "-kr 5,0" and
        // "kr -5,0" both give "-5.0", while in "-kr -5,0" the second sign stays unread and the
        // text is refused.
        if (signSeen || i >= s.size()) return;
        if (s[i] == '-' || s[i] == '+') {
            negative = s[i] == '-';
            signSeen = true;
            ++i;
        } else if (s.substr(i, 3) == "\xE2\x88\x92") {  // minus sign
            negative = signSeen = true;
            i += 3;
        }
    };
    SkipBlanks(s, i);
    if (i < s.size() && s[i] == '(') {
        // Brackets mean a negative amount, so "(12,5)" gives "-12.5". Marking the sign as seen
        // makes "(-12,5)" fail.
        parenthesis = negative = signSeen = true;
        ++i;
        SkipBlanks(s, i);
    }
    takeSign();
    SkipBlanks(s, i);
    if (!currency && SkipCurrency(s, i)) {
        currency = true;
        SkipBlanks(s, i);
    }
    takeSign();
    std::string integer, fraction;
    bool comma = false;
    while (i < s.size()) {
        const char ch = s[i];
        // The cast is needed because isdigit is undefined for negative char values, which UTF-8
        // bytes can be.
        if (std::isdigit(static_cast<unsigned char>(ch))) {
            (comma ? fraction : integer) += ch;
            ++i;
        } else if (ch == ',' && !comma) {
            comma = true;
            ++i;
        } else if (!comma && !integer.empty() && s.substr(i, kNoBreakSpace.size()) == kNoBreakSpace &&
                   i + 2 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 2]))) {
            // Dropped when a digit follows, so 1234,5 grouped after the 1 gives integer "1234";
            // group sizes are not checked. An ordinary space ends the digits instead.
            i += kNoBreakSpace.size();  // group separator
        } else {
            // A second comma also stops here: "1,2,3" leaves ",3" unread and is refused by the end
            // check.
            break;
        }
    }
    // Digits on one side of the comma are enough: ",5" becomes "0.5" and "5," becomes "5".
    if (integer.empty() && fraction.empty()) return std::nullopt;
    int exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) expNegative = s[j++] == '-';
        std::size_t start = j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        if (j == start) return std::nullopt;
        auto [p, ec] = std::from_chars(s.data() + start, s.data() + j, exponent);
        // Tested before the sign is applied, so the limit of 28 holds both ways and bounds the
        // zeros added below. An exponent too large for int is refused through ec.
        if (ec != std::errc() || exponent > 28) return std::nullopt;
        if (expNegative) exponent = -exponent;
        i = j;
    }
    SkipBlanks(s, i);
    if (!currency && SkipCurrency(s, i)) {
        currency = true;
        SkipBlanks(s, i);
    }
    // A trailing sign, as in "12,5-", counts when none came earlier.
    if (!signSeen) takeSign();
    SkipBlanks(s, i);
    if (parenthesis) {
        if (i >= s.size() || s[i] != ')') return std::nullopt;
        ++i;
        SkipBlanks(s, i);
    }
    // Accepts a currency after the closing bracket, as in "(12,5) kr".
    if (!currency && SkipCurrency(s, i)) SkipBlanks(s, i);
    if (i != s.size()) return std::nullopt;

    // Move the decimal point by the exponent.
    std::string digits = integer + fraction;
    // Counts the digits after the point once the exponent is applied. "1,5e-3" has digits "15" and
    // scale 4, is padded to "00015" and gives "0.0015"; "1,5e3" has scale -2, so two zeros are
    // appended and it gives "1500".
    int scale = static_cast<int>(fraction.size()) - exponent;
    if (scale < 0) {
        digits.append(static_cast<std::size_t>(-scale), '0');
        scale = 0;
    }
    while (static_cast<int>(digits.size()) <= scale) digits.insert(digits.begin(), '0');
    // The padding leaves more digits than scale, so whole has at least one digit and the
    // subtraction cannot wrap.
    std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(scale));
    const std::string part = digits.substr(digits.size() - static_cast<std::size_t>(scale));
    const auto firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
    std::string text = whole;
    if (!part.empty()) text += "." + part;
    // Keeps a negative zero from getting a sign: "-0,00" gives "0.00".
    const bool zero = text.find_first_not_of("0.") == std::string::npos;
    if (negative && !zero) text.insert(text.begin(), '-');
    return text;
}

}  // namespace

// A text without a comma returns before parsing, so "1e3" is not expanded.
std::string CommaRuleText(const std::string& text) {
    if (text.find(',') == std::string::npos) return text;
    if (auto number = SwedishDecimalToPointText(text)) return *number;
    return text;
}

std::string CommaRuleText(const AnalyticsValue& value) {
    if (std::holds_alternative<std::monostate>(value)) return "NULL";
    return CommaRuleText(app::ports::analytics::ValueText(value));
}

// Visits the variant with one overload per alternative, so a new alternative in AnalyticsValue
// needs an overload here or a conversion to an existing one.
sdk_analytics::Parameter FirebaseAnalyticsElement::Convert(const std::string& key, const AnalyticsValue& value) {
    struct Visitor {
        const std::string& key;
        sdk_analytics::Parameter operator()(std::monostate) const { return {key, std::string("NULL")}; }
        sdk_analytics::Parameter operator()(std::int64_t v) const { return {key, v}; }
        sdk_analytics::Parameter operator()(double v) const { return {key, v}; }
        sdk_analytics::Parameter operator()(float v) const { return {key, static_cast<double>(v)}; }
        sdk_analytics::Parameter operator()(std::int32_t v) const { return {key, static_cast<std::int64_t>(v)}; }
        sdk_analytics::Parameter operator()(std::int16_t v) const { return {key, static_cast<std::int64_t>(v)}; }
        sdk_analytics::Parameter operator()(std::uint8_t v) const { return {key, static_cast<std::int64_t>(v)}; }
        sdk_analytics::Parameter operator()(const app::ports::analytics::Decimal& v) const {
            // Parsed without regard to the locale; the value stays 0.0 when the text does not
            // start with a number.
            double d = 0.0;
            std::from_chars(v.text.data(), v.text.data() + v.text.size(), d);
            return {key, d};
        }
        sdk_analytics::Parameter operator()(const std::string& v) const { return {key, v}; }
        sdk_analytics::Parameter operator()(bool v) const {
            return {key, std::string(app::ports::analytics::BoolText(v))};
        }
    };
    return std::visit(Visitor{key}, value);
}

void FirebaseAnalyticsElement::SendEvent(const std::string& eventName, AnalyticsParams& customParams,
                                         int analyticsType) {
    // Stored before the base call because InternalSendEvent takes no flags argument yet passes
    // them to LogEvent.
    _flags = analyticsType;
    AnalyticsElement::SendEvent(eventName, customParams, analyticsType);
}

void FirebaseAnalyticsElement::SendEvent(EventParams& eventParams, int analyticsType) {
    _flags = analyticsType;
    AnalyticsElement::SendEvent(eventParams, analyticsType);
}

void FirebaseAnalyticsElement::InternalSendEvent(const std::string& eventName, AnalyticsParams& customParams) {
    std::vector<sdk_analytics::Parameter> parameters;
    parameters.reserve(customParams.size());
    for (const auto& [key, value] : customParams) parameters.push_back(Convert(key, value));
    _sdk->LogEvent(eventName, parameters, _flags);
}

void AppsflyerAnalyticsElement::InternalSendEvent(const std::string& eventName, AnalyticsParams& customParams) {
    if (customParams.empty()) {
        // An event without parameters passes a null pointer, not an empty list.
        _sdk->SendEvent(eventName, nullptr);
        return;
    }
    platform::sdk::attribution::TextParameters texts;
    texts.reserve(customParams.size());
    for (const auto& [key, value] : customParams) texts.emplace_back(key, CommaRuleText(value));
    _sdk->SendEvent(eventName, &texts);
}

void InHouseAnalyticsRouterElement::InternalSendEvent(const std::string& eventName, AnalyticsParams& customParams) {
    // Starts as an object so that an event without parameters sends {} and not null. The ordered
    // type keeps the parameters in insertion order.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : customParams) params[key] = CommaRuleText(value);
    _pipeline->SendEvent(eventName, std::move(params));
}

ByteBrewAnalyticsElement::ByteBrewAnalyticsElement(std::shared_ptr<platform::sdk::byte_brew::ByteBrewSdk> sdk)
    : _sdk(std::move(sdk)) {
    // Runs at construction, so sdk must not be null and is initialized before an event can be sent
    // through this element.
    _sdk->Initialize();
}

void ByteBrewAnalyticsElement::SendEvent(const std::string& eventName, AnalyticsParams& customParams, int) {
    std::string line = "-- [event_byte_brew] " + eventName;
    if (!customParams.empty()) {
        platform::sdk::byte_brew::TextParameters texts;
        line += " -- \nParams:\n ";
        for (const auto& [key, value] : customParams) {
            // Uses the plain value text without the comma rule, so "12,5" stays "12,5" here.
            texts.emplace_back(key, app::ports::analytics::ValueText(value));
            line += "[" + key + "] : " + texts.back().second + "\n";
        }
        _sdk->NewCustomEvent(eventName, texts);
    } else {
        _sdk->NewCustomEvent(eventName);
    }
    // The line goes in as an argument, so braces in a value are not read as format fields.
    spdlog::debug("{}", line);
}

}  // namespace tessaline::services::backend::analytics
