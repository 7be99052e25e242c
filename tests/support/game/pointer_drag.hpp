#pragma once
// Drags the scene's pointer over tiles as a player would: press on the first tile's centre, a move onto each
// next one (a frame each), release, one more frame. Header-only.
#include <vector>

#include "engine/input/pointer_input.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/screen_point.hpp"
#include "game/core/words/presenter.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::testing {

inline void DragOverTiles(engine::scene::Scene& scene, EngineDriver& driver,
                          const std::vector<game::Presenter*>& tiles) {
    engine::input::ScriptedPointer pointer(engine::input::PointerInput::For(scene));
    for (size_t i = 0; i < tiles.size(); ++i) {
        const auto at = engine::ui::GetScreenCenter(tiles[i]->GetSceneObject());
        if (i == 0)
            pointer.Press(at);
        else
            pointer.Move(at);
        driver.RunFrames(1);
    }
    pointer.Release();
    driver.RunFrames(1);
}

}  // namespace tessaline::testing
