/*
 * Turns single JSON members into typed scene values for template reading. Each ReadField looks its
 * key up through Get, checks the JSON type, and assigns the caller's variable only after the whole
 * value has proved usable, so defaults put there beforehand survive a failure. Numeric arrays go
 * through Floats into a local buffer first. A present but unusable value is reported through Warn,
 * while an absent key fails silently.
 */
#include "engine/scene/json_fields.hpp"

#include <fmt/format.h>

#include "engine/scene/parse_messages.hpp"

namespace tessaline::engine::scene {

namespace {
// The result points into j, so it is good only while j lives unchanged. A key holding JSON null
// still gives a non-null pointer, and the readers then warn about it.
const nlohmann::json* Get(const nlohmann::json& j, std::string_view key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}
// Elements are written as they are checked, so out may be half filled on failure; callers pass a
// scratch buffer with room for max floats.
bool Floats(const nlohmann::json& v, float* out, size_t min, size_t max) {
    if (!v.is_array() || v.size() < min || v.size() > max) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}
void Warn(std::string_view key, const nlohmann::json& v) {
    ParseMessages::Report(false, fmt::format("template field '{}' has an unusable value {}", key, v.dump()));
}
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool ParseColor(const nlohmann::json& v, Color& out) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float c[4] = {1, 1, 1, 1};
        // Each pass reads two digits: "#FF8000" runs three times and gives 1, 128/255 and 0,
        // leaving alpha at the preset 1. The nine-character form runs a fourth time for alpha.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            const int hi = Hex(s[1 + i * 2]), lo = Hex(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return false;
            c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    float c[4] = {1, 1, 1, 1};
    if (!Floats(v, c, 3, 4)) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

bool ReadField(const nlohmann::json& j, std::string_view key, Vector2& out) {
    const auto* v = Get(j, key);
    if (!v) return false;
    float f[2];
    if (!Floats(*v, f, 2, 2)) return Warn(key, *v), false;
    out = {f[0], f[1]};
    return true;
}

bool ReadField(const nlohmann::json& j, std::string_view key, Vector3& out) {
    const auto* v = Get(j, key);
    if (!v) return false;
    if (v->is_number()) {
        const float s = v->get<float>();
        out = {s, s, s};
        return true;
    }
    // Starting from out lets a two-element array keep the caller's z: [2, 3] read over (1, 1, 1)
    // gives (2, 3, 1).
    float f[3] = {out.x, out.y, out.z};
    if (!Floats(*v, f, 2, 3)) return Warn(key, *v), false;
    out = {f[0], f[1], v->size() == 3 ? f[2] : out.z};
    return true;
}

bool ReadField(const nlohmann::json& j, std::string_view key, Color& out) {
    const auto* v = Get(j, key);
    if (!v) return false;
    if (!ParseColor(*v, out)) return Warn(key, *v), false;
    return true;
}

bool ReadField(const nlohmann::json& j, std::string_view key, Rect& out) {
    const auto* v = Get(j, key);
    if (!v) return false;
    float f[4];
    if (!Floats(*v, f, 4, 4)) return Warn(key, *v), false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

bool ReadField(const nlohmann::json& j, std::string_view key, float& out) {
    const auto* v = Get(j, key);
    if (!v) return false;
    if (!v->is_number()) return Warn(key, *v), false;
    out = v->get<float>();
    return true;
}

bool ReadField(const nlohmann::json& j, std::string_view key, int& out) {
    const auto* v = Get(j, key);
    if (!v) return false;
    // Stricter than the float reader: 2.0 is stored as a floating-point number in JSON, so it is
    // refused here with a warning.
    if (!v->is_number_integer()) return Warn(key, *v), false;
    out = v->get<int>();
    return true;
}

bool ReadField(const nlohmann::json& j, std::string_view key, bool& out) {
    const auto* v = Get(j, key);
    if (!v) return false;
    if (!v->is_boolean()) return Warn(key, *v), false;
    out = v->get<bool>();
    return true;
}

bool ReadField(const nlohmann::json& j, std::string_view key, std::string& out) {
    const auto* v = Get(j, key);
    if (!v) return false;
    if (!v->is_string()) return Warn(key, *v), false;
    out = v->get<std::string>();
    return true;
}

}  // namespace tessaline::engine::scene
