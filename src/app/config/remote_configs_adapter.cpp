/*
 * Fills in the derived values of a loaded settings document in one pass: reward texts become enum
 * values, calendar dates become checked date-times, and the prime-time windows are told to derive
 * their own. The date parsing helpers share one position in the text: ReadNumber and Expect move
 * it past what they accept, ReadTime carries on from there, and Valid checks the ranges last. Bad
 * input is treated in two ways: an unknown reward is logged and left out, while a bad calendar
 * date throws and ends the pass.
 */
#include "app/config/remote_configs_adapter.hpp"

#include <cctype>
#include <charconv>

#include "app/save/data_log.hpp"
#include "engine/core/exceptions.hpp"

namespace tessaline::app::config {

namespace {
constexpr const char* kLogCategory = "RemoteConfigsAdapter";

// Reads at most `digits` digits, which also keeps the value far from int overflow, as callers ask
// for 4 at most. With `exact` false a shorter run will do, so "7:05" gives hour 7. On failure
// `out` is untouched but pos may have moved, so callers give up instead of trying another form.
bool ReadNumber(const std::string& s, std::size_t& pos, std::size_t digits, int& out, bool exact = true) {
    std::size_t start = pos;
    int value = 0;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) && pos - start < digits) {
        value = value * 10 + (s[pos] - '0');
        ++pos;
    }
    std::size_t n = pos - start;
    if (n == 0 || (exact && n != digits)) return false;
    out = value;
    return true;
}

bool Expect(const std::string& s, std::size_t& pos, char c) {
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// The month must be 1 to 12, since it indexes the table. 2000 is a leap year (divisible by 400),
// 1900 is not.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

bool Valid(const CalendarDateTime& d) {
    // The month test has to stand before DaysInMonth, because && stops there and keeps a month of
    // 0 or 13 out of the table.
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= DaysInMonth(d.year, d.month) && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 && d.minute <= 59 &&
           d.second >= 0 && d.second <= 59;
}

// "HH:mm[:ss[.fraction]]" from pos to the end.
bool ReadTime(const std::string& s, std::size_t& pos, CalendarDateTime& d) {
    if (!ReadNumber(s, pos, 2, d.hour, false) || !Expect(s, pos, ':') || !ReadNumber(s, pos, 2, d.minute)) return false;
    if (Expect(s, pos, ':')) {
        if (!ReadNumber(s, pos, 2, d.second)) return false;
        if (Expect(s, pos, '.')) {
            // The fraction needs 1 to 7 digits; it is checked for form and then dropped, so
            // "10:15:30.25" yields second 30.
            std::size_t start = pos;
            while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) ++pos;
            if (pos == start || pos - start > 7) return false;
        }
    }
    // Anything left over, such as a trailing "Z", fails the whole time.
    return pos == s.size();
}
}  // namespace

std::optional<RewardType> RemoteConfigsAdapter::ParseReward(const std::string& text) {
    if (text == "Puzzle" || text == "0") return RewardType::Puzzle;
    if (text == "Hint" || text == "1") return RewardType::Hint;
    return std::nullopt;
}

std::optional<CalendarDateTime> RemoteConfigsAdapter::ParseCalendarDate(const std::string& raw) {
    std::size_t b = 0, e = raw.size();
    while (b < e && std::isspace(static_cast<unsigned char>(raw[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(raw[e - 1]))) --e;
    const std::string s = raw.substr(b, e - b);
    CalendarDateTime d;
    std::size_t pos = 0;
    // A dash at index 4 selects the ISO form; in "03/05/2024" that character is '5', so the slash
    // form is tried, month first.
    if (s.size() >= 10 && s[4] == '-') {
        if (!ReadNumber(s, pos, 4, d.year) || !Expect(s, pos, '-') || !ReadNumber(s, pos, 2, d.month) ||
            !Expect(s, pos, '-') || !ReadNumber(s, pos, 2, d.day))
            return std::nullopt;
        if (pos < s.size()) {
            if (s[pos] != 'T' && s[pos] != ' ') return std::nullopt;
            ++pos;
            if (!ReadTime(s, pos, d)) return std::nullopt;
        }
    } else {
        if (!ReadNumber(s, pos, 2, d.month) || !Expect(s, pos, '/') || !ReadNumber(s, pos, 2, d.day) ||
            !Expect(s, pos, '/') || !ReadNumber(s, pos, 4, d.year))
            return std::nullopt;
        if (pos < s.size()) {
            if (!Expect(s, pos, ' ') || !ReadTime(s, pos, d)) return std::nullopt;
        }
    }
    if (!Valid(d)) return std::nullopt;
    return d;
}

void RemoteConfigsAdapter::AdaptConfig(RemoteSettingsRoot& config) {
    if (!config.data) throw engine::InvalidOperationException("Data is null");
    if (!config.data->configs) throw engine::InvalidOperationException("RemoteConfigs is null");
    RemoteConfigs& configs = *config.data->configs;

    for (auto& event : configs.regular_events.events) {
        for (auto& stage : event.stages) {
            std::vector<RewardType> types;
            for (const auto& text : stage.rewards) {
                // A refused text adds nothing, so the list can be shorter than stage.rewards and
                // the two must not be matched by index.
                if (auto reward = ParseReward(text))
                    types.push_back(*reward);
                else
                    save::DataLogError(kLogCategory, text + " - reward is not correct");
            }
            stage.SetAdaptedData(std::move(types));
        }
    }

    auto& calendar = configs.event_system_calendar;
    for (auto& entry : calendar.default_events) entry.SetAdaptedData(CalendarEventType::RegularEvent);
    for (auto& entry : calendar.calendar_events) {
        auto start = ParseCalendarDate(entry.start_date);
        if (!start)
            throw engine::FormatException("Calendar event \"" + entry.event_id + "\": start_date \"" +
                                          entry.start_date + "\" is not a date");
        // Both dates are parsed before the entry is touched, so a bad end date leaves this entry
        // without new values.
        auto end = ParseCalendarDate(entry.end_date);
        if (!end)
            throw engine::FormatException("Calendar event \"" + entry.event_id + "\": end_date \"" + entry.end_date +
                                          "\" is not a date");
        entry.SetAdaptedData(CalendarEventType::RegularEvent, *start, *end);
    }

    for (auto& window : configs.prime_time_timeouts.timeouts) window.SetAdaptedData();
}

}  // namespace tessaline::app::config
