#pragma once

// JSON forms of the outside types the player document holds: date-times (ISO 8601 with the value's kind) and
// level records (their own keys).

#include <optional>
#include <string>

#include "app/content/level_records.hpp"
#include "app/save/json_record.hpp"
#include "platform/time/date_time.hpp"
#include "platform/time/time_zone.hpp"

namespace tessaline::app::save {

// The zone that local date-times of the document are written and read in (UTC until set).
const platform::time::TimeZone& SaveTimeZone();
void SetSaveTimeZone(platform::time::TimeZone zone);

template <>
struct JsonCodec<platform::time::DateTime> {
    static Json Write(const platform::time::DateTime& value) { return Json(value.ToIsoString(SaveTimeZone())); }
    // The same text as Write, quoted, without formatting calls: "2026-03-04T05:06:07.12345Z".
    static void AppendText(std::string& out, const platform::time::DateTime& value) {
        using platform::time::TimeSpan;
        char buf[48];
        char* p = buf;
        auto digits = [&p](std::int64_t v, int width) {
            for (int i = width - 1; i >= 0; --i, v /= 10) p[i] = static_cast<char>('0' + v % 10);
            p += width;
        };
        *p++ = '"';
        digits(value.Year(), 4);
        *p++ = '-';
        digits(value.Month(), 2);
        *p++ = '-';
        digits(value.Day(), 2);
        *p++ = 'T';
        digits(value.Hour(), 2);
        *p++ = ':';
        digits(value.Minute(), 2);
        *p++ = ':';
        digits(value.Second(), 2);
        if (std::int64_t fraction = value.Ticks() % TimeSpan::TicksPerSecond; fraction != 0) {
            *p++ = '.';
            int width = 7;
            while (fraction % 10 == 0) fraction /= 10, --width;
            digits(fraction, width);
        }
        if (value.Kind() == platform::time::DateTimeKind::Utc) {
            *p++ = 'Z';
        } else if (value.Kind() == platform::time::DateTimeKind::Local) {
            const std::int64_t offset = SaveTimeZone().OffsetTicksAtLocal(value.Ticks());
            *p++ = offset < 0 ? '-' : '+';
            const std::int64_t minutes = (offset < 0 ? -offset : offset) / TimeSpan::TicksPerMinute;
            digits(minutes / 60, 2);
            *p++ = ':';
            digits(minutes % 60, 2);
        }
        *p++ = '"';
        out.append(buf, p);
    }
    static void Read(const Json& j, platform::time::DateTime& out, JsonReader& r) {
        if (!j.is_string()) {
            r.Problem(std::string("expected a date-time text, found ") + j.type_name());
            return;
        }
        auto parsed = platform::time::DateTime::ParseIso(j.get<std::string>(), SaveTimeZone());
        if (!parsed) {
            r.Problem("\"" + j.get<std::string>() + "\" is not an ISO 8601 date-time");
            return;
        }
        out = *parsed;
    }
};

template <>
struct JsonCodec<levels::LevelInfo> {
    static Json Write(const levels::LevelInfo& value) { return levels::LevelInfoToJson(value); }
    // The text of Write at that nesting depth. The last record written is kept with its text: while a level is
    // played every save holds the same record, which is then compared, not formatted again.
    static void AppendText(std::string& out, const levels::LevelInfo& value, int depth) {
        struct Last {
            std::optional<levels::LevelInfo> level;
            int depth = -1;
            std::string text;
        };
        static thread_local Last last;
        if (!last.level || last.depth != depth || !(*last.level == value)) {
            last.text.clear();
            detail::AppendJsonTree(last.text, Write(value), depth);
            last.level = value;
            last.depth = depth;
        }
        out.append(last.text);
    }
    static void Read(const Json& j, levels::LevelInfo& out, JsonReader& r) {
        std::string error;
        auto parsed = levels::LevelInfoFromJson(j, &error);
        if (!parsed) {
            r.Problem("level record: " + error);
            return;
        }
        out = std::move(*parsed);
    }
};

}  // namespace tessaline::app::save
