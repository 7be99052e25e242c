#include "composition/drivers.hpp"

#include <ostream>

#include "debug/autoplay.hpp"

namespace tessaline::composition {

app::bootstrap::GameDriver AutoplayDriver(int levels, std::ostream& out) {
    return
        [levels, &out](engine::di::Container& container, engine::loop::FrameLoop& loop, engine::scene::Scene& scene) {
            return debug::RunAutoplay(debug::MakeAutoplayContext(container, loop, scene), levels, out);
        };
}

}  // namespace tessaline::composition
