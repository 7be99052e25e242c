#include "composition/drivers.hpp"

#include <ostream>

#include "composition/autoplay.hpp"

namespace tessaline::composition {

app::bootstrap::GameDriver AutoplayDriver(int levels, std::ostream& out, int maxFrames) {
    return [levels, &out, maxFrames](engine::di::Container& container, engine::loop::FrameLoop& loop,
                                     engine::scene::Scene& scene) {
        engine::loop::PhaseHandle limit;
        if (maxFrames > 0)
            limit = loop.AddPhaseHandler(engine::loop::Phase::PlatformEvents, [&loop, maxFrames] {
                if (loop.GetTime().frameCount() >= maxFrames) loop.RequestQuit();
            });
        return RunAutoplay(MakeAutoplayContext(container, loop, scene), levels, out);
    };
}

}  // namespace tessaline::composition
