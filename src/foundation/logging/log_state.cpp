/*
 * Renders messages in one left-to-right pass, appending to the caller's string, and reports
 * arguments whose text could not be made. Argument texts are copied without being scanned, so
 * braces inside them stay as they are.
 */
#include "foundation/logging/log_state.hpp"

#include <cstdio>

namespace tessaline::foundation::logging {

void LogState::RenderTo(std::string& out) const {
    if (!_isTemplate) {
        out += _format;
        return;
    }
    const std::string& f = _format;
    const size_t n = f.size();
    size_t i = 0;
    // With the single argument "ab", "{0} {{x}} {9}" gives "ab {x} {9}": index 9 has no argument,
    // so its brace falls through to the plain copy below.
    while (i < n) {
        char c = f[i];
        if (c == '{') {
            if (i + 1 < n && f[i + 1] == '{') {
                out += '{';
                i += 2;
                continue;
            }
            // Only one digit is recognised; "{10}" fails the test for '}' and is copied literally.
            if (i + 2 < n && f[i + 1] >= '0' && f[i + 1] <= '9' && f[i + 2] == '}') {
                size_t index = static_cast<size_t>(f[i + 1] - '0');
                if (index < _args.size()) {
                    out += _args[index];
                    i += 3;
                    continue;
                }
            }
        } else if (c == '}' && i + 1 < n && f[i + 1] == '}') {
            out += '}';
            i += 2;
            continue;
        }
        out += c;
        ++i;
    }
}

namespace detail {
std::string ArgTextFailed(const std::exception_ptr& error) {
    std::string text = "Log argument could not be rendered: " + ExceptionText(error) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return {};
}
}  // namespace detail

}  // namespace tessaline::foundation::logging
