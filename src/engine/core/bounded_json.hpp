#pragma once
// Parsing of outside JSON text with a bound on its nesting. Copying, comparing and writing a parsed document recurse
// once per level, and so do the readers built on it; a text nested deeper than the bound is refused as unreadable
// before it is parsed, so that no reader recurses without a bound.
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tessaline::engine {

// Far above any authored or stored document (the deepest template is some twenty levels).
inline constexpr std::size_t kJsonMaxDepth = 256;

// Whether no array or object of `text` opens more than `maxDepth` levels deep (brackets inside strings do not count).
bool JsonDepthWithin(std::string_view text, std::size_t maxDepth = kJsonMaxDepth);

// Parses `text` without exceptions: a discarded value for text that is not JSON or is nested past `maxDepth`.
template <class Json = nlohmann::json>
Json ParseJson(std::string_view text, std::size_t maxDepth = kJsonMaxDepth) {
    if (!JsonDepthWithin(text, maxDepth)) return Json(Json::value_t::discarded);
    return Json::parse(text, nullptr, false);
}

}  // namespace tessaline::engine
