/*
 * Wraps text in a colour tag and writes it to one console shared by the whole process. That
 * console is created on first use unless SetConsole has supplied one.
 */
#include "foundation/logging/colored_logger.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace tessaline::foundation::logging {

namespace {
std::mutex& ConsoleMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<IConsole>& ConsoleSlot() {
    static std::shared_ptr<IConsole> console;
    return console;
}
// Returns a shared copy, so a console replaced during a write lives until the write ends. The lock
// covers only the slot, not the writing.
std::shared_ptr<IConsole> Console() {
    std::lock_guard lock(ConsoleMutex());
    auto& slot = ConsoleSlot();
    if (!slot) slot = std::make_shared<StdoutConsole>();
    return slot;
}
// Clamping keeps the result within two hex digits: 0.5 gives 127.5, rounded to 128 and printed as
// 80, while 1.5 gives FF.
int Channel(float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

std::string ColoredLogger::ColorizeMessage(std::string_view message, engine::scene::Color color) {
    return fmt::format("<color=#{:02X}{:02X}{:02X}>{}</color>", Channel(color.r), Channel(color.g), Channel(color.b),
                       message);
}

void ColoredLogger::Log(std::string_view message, engine::scene::Color color, const engine::scene::SceneObject*) {
    Console()->Info(ColorizeMessage(message, color));
}
void ColoredLogger::LogWarning(std::string_view message, engine::scene::Color color,
                               const engine::scene::SceneObject*) {
    Console()->Warning(ColorizeMessage(message, color));
}
void ColoredLogger::LogError(std::string_view message, engine::scene::Color color, const engine::scene::SceneObject*) {
    Console()->Error(ColorizeMessage(message, color));
}

void ColoredLogger::SetConsole(std::shared_ptr<IConsole> console) {
    std::lock_guard lock(ConsoleMutex());
    // Setting null makes the next write create a new StdoutConsole.
    ConsoleSlot() = std::move(console);
}

}  // namespace tessaline::foundation::logging
