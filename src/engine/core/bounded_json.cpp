/*
 * Scans the text once, tracking bracket depth and string state, without checking that the JSON is
 * valid.
 */
#include "engine/core/bounded_json.hpp"

namespace tessaline::engine {

bool JsonDepthWithin(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                // With maxDepth 2, "[[[" fails at the third bracket.
                if (++depth > maxDepth) return false;
                break;
            case ']':
            case '}':
                // depth is unsigned; a stray closer at zero would wrap it.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace tessaline::engine
