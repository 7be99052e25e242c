/*
 * Gives JsonCodec a Write and a Read for Color, Vector2 and Vector3. Write puts out each component
 * through FloatToJson. Read treats the target as the source of defaults: a component missing from
 * the JSON keeps the value the caller passed in, and a value that is not an object is reported to
 * the JsonReader and leaves the target as it was.
 */
#pragma once

// JSON forms of the engine's colour and vector values used by the configuration assets:
// colours {"r", "g", "b", "a"} (0 to 1), vectors {"x", "y"} and {"x", "y", "z"}.

#include "app/save/json_record.hpp"
#include "engine/scene/math_types.hpp"

namespace tessaline::app::save {

template <>
struct JsonCodec<engine::scene::Color> {
    static Json Write(const engine::scene::Color& c) {
        return Json{{"r", FloatToJson(c.r)}, {"g", FloatToJson(c.g)}, {"b", FloatToJson(c.b)}, {"a", FloatToJson(c.a)}};
    }
    static void Read(const Json& j, engine::scene::Color& out, JsonReader& r) {
        if (!j.is_object()) {
            r.Problem(std::string("expected a colour object, found ") + j.type_name());
            return;
        }
        // Starts from the caller's colour and is stored back once after the loop, so {"a": 0.5}
        // read over (1, 1, 1, 1) gives (1, 1, 1, 0.5). The slots in the loop point into this copy.
        engine::scene::Color c = out;
        for (auto [key, slot] :
             {std::pair{"r", &c.r}, std::pair{"g", &c.g}, std::pair{"b", &c.b}, std::pair{"a", &c.a}}) {
            auto it = j.find(key);
            if (it == j.end()) continue;
            // Lives for one pass of the loop, so each key is in force only while its own channel
            // is read.
            JsonReader::Scope scope(r, key);
            FillFromJson(*it, *slot, r);
        }
        out = c;
    }
};

template <>
struct JsonCodec<engine::scene::Vector2> {
    static Json Write(const engine::scene::Vector2& v) {
        return Json{{"x", FloatToJson(v.x)}, {"y", FloatToJson(v.y)}};
    }
    static void Read(const Json& j, engine::scene::Vector2& out, JsonReader& r) {
        if (!j.is_object()) {
            r.Problem(std::string("expected a vector object, found ") + j.type_name());
            return;
        }
        // Members are filled in place and independently: {"y": 2} over (5, 7) gives (5, 2).
        if (auto it = j.find("x"); it != j.end()) FillFromJson(*it, out.x, r);
        if (auto it = j.find("y"); it != j.end()) FillFromJson(*it, out.y, r);
    }
};

template <>
struct JsonCodec<engine::scene::Vector3> {
    static Json Write(const engine::scene::Vector3& v) {
        return Json{{"x", FloatToJson(v.x)}, {"y", FloatToJson(v.y)}, {"z", FloatToJson(v.z)}};
    }
    static void Read(const Json& j, engine::scene::Vector3& out, JsonReader& r) {
        if (!j.is_object()) {
            r.Problem(std::string("expected a vector object, found ") + j.type_name());
            return;
        }
        if (auto it = j.find("x"); it != j.end()) FillFromJson(*it, out.x, r);
        if (auto it = j.find("y"); it != j.end()) FillFromJson(*it, out.y, r);
        // A present 0 overwrites z, while an absent z keeps the old depth, so partial vectors are
        // valid input.
        if (auto it = j.find("z"); it != j.end()) FillFromJson(*it, out.z, r);
    }
};

}  // namespace tessaline::app::save
