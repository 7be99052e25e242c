#pragma once
// Coloured text straight to the engine's console, bypassing the log manager (nothing reaches "Current.log").
// ColorizeMessage gives "<color=#RRGGBB>message</color>" (upper-case hex; alpha dropped; each channel
// round(clamp01(c) * 255)).
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/math_types.hpp"
#include "foundation/logging/console_log_sink.hpp"

namespace tessaline::engine::scene {
class SceneObject;
}

namespace tessaline::foundation::logging {

class ColoredLogger {
public:
    static void Log(std::string_view message, engine::scene::Color color,
                    const engine::scene::SceneObject* context = nullptr);
    static void LogWarning(std::string_view message, engine::scene::Color color,
                           const engine::scene::SceneObject* context = nullptr);
    static void LogError(std::string_view message, engine::scene::Color color,
                         const engine::scene::SceneObject* context = nullptr);
    static std::string ColorizeMessage(std::string_view message, engine::scene::Color color);

    // The console written to (default: the process console). For tests and the debug console.
    static void SetConsole(std::shared_ptr<IConsole> console);
};

}  // namespace tessaline::foundation::logging
