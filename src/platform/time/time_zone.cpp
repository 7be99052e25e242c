/*
 * Resolves zone names through the date library's database and answers offset queries in ticks. UTC
 * names get a null zone pointer, for which the offset methods return 0 without a lookup; other
 * zones are queried in whole Unix seconds. Find reports an unknown name as nullopt, while FromName
 * and System log a warning and can fall back to UTC.
 */
#include "platform/time/time_zone.hpp"

// The system libdate-tz is built against the operating system's tzdata; its headers must agree.
#ifndef USE_OS_TZDB
#define USE_OS_TZDB 1
#endif
#ifndef ONLY_C_LOCALE
#define ONLY_C_LOCALE 1
#endif
#include <date/tz.h>

#include <spdlog/spdlog.h>
#include <cstdlib>

#include "platform/time/time_span.hpp"

namespace tessaline::platform::time {

namespace {

// Must equal DateTime::UnixEpochTicks, since callers pass ticks on that scale.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// Whole seconds since the Unix epoch, rounded down, and the ticks left over.
std::int64_t FloorSeconds(std::int64_t ticks) {
    std::int64_t t = ticks - kUnixEpochTicks;
    std::int64_t s = t / TimeSpan::TicksPerSecond;
    // Division truncates toward zero, so a negative remainder needs one step down: one tick before
    // the epoch is second -1, not 0.
    if (t % TimeSpan::TicksPerSecond < 0) --s;
    return s;
}

// These names bypass the database, so they resolve even when tzdata cannot be loaded.
bool IsUtcName(std::string_view name) {
    return name == "UTC" || name == "Etc/UTC" || name == "Etc/UCT" || name == "UCT" || name == "Zulu" ||
           name == "Etc/Zulu" || name == "Universal" || name == "Etc/Universal" || name == "GMT" || name == "Etc/GMT";
}

}  // namespace

std::optional<TimeZone> TimeZone::Find(std::string_view ianaName) {
    // The given spelling is kept, and equality compares names, so "UTC" and "Etc/UTC" differ
    // though both have offset 0.
    if (IsUtcName(ianaName)) return TimeZone(nullptr, std::string(ianaName));
    try {
        const date::time_zone* zone = date::locate_zone(ianaName);
        return TimeZone(zone, std::string(ianaName));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

TimeZone TimeZone::FromName(std::string_view ianaName) {
    if (auto zone = Find(ianaName)) return *zone;
    spdlog::warn("Unknown time zone '{}' (tzdata in /usr/share/zoneinfo); using UTC", ianaName);
    return TimeZone();
}

TimeZone TimeZone::System() {
    // An empty TZ counts as unset and gives no warning.
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string_view name(tz);
        if (name.front() == ':') name.remove_prefix(1);
        if (auto zone = Find(name)) return *zone;
        spdlog::warn("TZ='{}' is not a known time zone; trying /etc/localtime", tz);
    }
    try {
        const date::time_zone* zone = date::current_zone();
        std::string name(zone->name());
        if (IsUtcName(name)) return TimeZone(nullptr, name);
        return TimeZone(zone, name);
    } catch (const std::exception& e) {
        spdlog::warn("The device time zone is unknown ({}); using UTC", e.what());
        return TimeZone();
    }
}

std::int64_t TimeZone::OffsetTicksAtUtc(std::int64_t utcTicks) const {
    if (!_zone) return 0;
    const date::sys_seconds at{std::chrono::seconds(FloorSeconds(utcTicks))};
    return _zone->get_info(at).offset.count() * TimeSpan::TicksPerSecond;
}

std::int64_t TimeZone::OffsetTicksAtLocal(std::int64_t localTicks) const {
    if (!_zone) return 0;
    const date::local_seconds at{std::chrono::seconds(FloorSeconds(localTicks))};
    const date::local_info info = _zone->get_info(at);
    // Right for a unique reading and for a skipped one, where first is the interval before the
    // gap: 02:30 skipped by a change from +1 to +2 uses +1.
    std::chrono::seconds offset = info.first.offset;
    if (info.result == date::local_info::ambiguous) {
        // Standard time: the interval without a daylight-saving amount, else the later one.
        offset = info.first.save == std::chrono::minutes(0) ? info.first.offset : info.second.offset;
    }
    return offset.count() * TimeSpan::TicksPerSecond;
}

}  // namespace tessaline::platform::time
