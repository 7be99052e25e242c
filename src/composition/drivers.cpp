/*
 * Makes the driver that plays levels by itself and turns the outcome into the exit code of the
 * run.
 */
#include "composition/drivers.hpp"

#include <ostream>

#include "composition/autoplay.hpp"
#include "screens/debug_tools.hpp"

namespace tessaline::composition {

app::bootstrap::GameDriver AutoplayDriver(int levels, std::ostream& out, int maxFrames,
                                          std::optional<platform::time::DateTime> daily) {
    // The stream is captured by reference, so it must outlive the returned driver; the other
    // arguments are copied.
    return [levels, &out, maxFrames, daily](engine::di::Container& container, engine::loop::FrameLoop& loop,
                                            engine::scene::Scene& scene) {
        if (daily) {
            auto tools = container.TryResolve<screens::DebugTools>();
            if (!tools || !tools->enabled) {
                out << "autoplay: --daily needs the debug tools (--debug-tools)\n";
                return 1;
            }
        }
        // The handle stays in this scope so that the frame limit is in force until RunAutoplay has
        // returned.
        engine::loop::PhaseHandle limit;
        if (maxFrames > 0)
            limit = loop.AddPhaseHandler(engine::loop::Phase::PlatformEvents, [&loop, maxFrames] {
                // The limit is compared with the loop's own frame count, not with a count started
                // here.
                if (loop.GetTime().frameCount() >= maxFrames) loop.RequestQuit();
            });
        const auto context = MakeAutoplayContext(container, loop, scene);
        AutoplayOptions options;
        options.levels = levels;
        options.daily = daily;
        return AutoplayExitCode(context, options, RunAutoplay(context, options, out));
    };
}

}  // namespace tessaline::composition
