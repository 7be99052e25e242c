#pragma once

// JSON forms of the outside types the player document holds: date-times (ISO 8601 with the value's kind) and
// level records (their own keys).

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
