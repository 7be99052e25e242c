/*
 * Copies the text in one pass, replacing each numbered placeholder that has an argument.
 */
#include "engine/localization/placeholders.hpp"

#include <cctype>

namespace tessaline::engine::localization {

std::string FillPlaceholders(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            std::size_t j = i + 1;
            std::size_t index = 0;
            bool digits = false;
            // Takes at most six digits, so index stays below 1000000 and cannot overflow;
            // "{1234567}" is copied as written.
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) && j - i <= 6) {
                index = index * 10 + static_cast<std::size_t>(text[j] - '0');
                digits = true;
                ++j;
            }
            if (digits && j < text.size() && text[j] == '}' && index < args.size()) {
                out += args[index];
                // Continues behind the placeholder, so an argument that itself contains "{1}" is
                // not expanded.
                i = j + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

}  // namespace tessaline::engine::localization
