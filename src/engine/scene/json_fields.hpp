#pragma once
// Reading authored values from template JSON. Vectors are arrays ([x, y] / [x, y, z]); a single number for a
// Vector3 scale means all axes. Colours are [r, g, b(, a)] in 0..1 or "#RRGGBB" / "#RRGGBBAA". A missing key
// leaves the value; a malformed one leaves it and logs a warning. Each returns whether the value was set.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/scene/math_types.hpp"

namespace tessaline::engine::scene {

bool ParseColor(const nlohmann::json& j, Color& out);
bool ReadField(const nlohmann::json& j, std::string_view key, Vector2& out);
bool ReadField(const nlohmann::json& j, std::string_view key, Vector3& out);
bool ReadField(const nlohmann::json& j, std::string_view key, Color& out);
bool ReadField(const nlohmann::json& j, std::string_view key, Rect& out);
bool ReadField(const nlohmann::json& j, std::string_view key, float& out);
bool ReadField(const nlohmann::json& j, std::string_view key, int& out);
bool ReadField(const nlohmann::json& j, std::string_view key, bool& out);
bool ReadField(const nlohmann::json& j, std::string_view key, std::string& out);

}  // namespace tessaline::engine::scene
