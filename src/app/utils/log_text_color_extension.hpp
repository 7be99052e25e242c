#pragma once
// The log-colouring hook: Colored returns the message unchanged; the colour has no effect on the text.
#include <string>
#include <string_view>

namespace tessaline::app::utils {

enum class ColorType {
    Aqua = 0,
    Black = 1,
    Blue = 2,
    Brown = 3,
    Cyan = 4,
    Darkblue = 5,
    Fuchsia = 6,
    Green = 7,
    Grey = 8,
    Lightblue = 9,
    Lime = 10,
    Magenta = 11,
    Maroon = 12,
    Navy = 13,
    Olive = 14,
    Purple = 15,
    Red = 16,
    Silver = 17,
    Teal = 18,
    White = 19,
    Yellow = 20
};

class LogTextColorExtension {
public:
    static std::string Colored(std::string_view message, ColorType color) { return std::string(message); }
};

}  // namespace tessaline::app::utils
