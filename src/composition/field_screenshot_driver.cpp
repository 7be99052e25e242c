#include "composition/field_screenshot_driver.hpp"

#include <spdlog/spdlog.h>

#include "engine/loop/frame_loop.hpp"
#include "engine/scene/scene.hpp"
#include "game/core/field/field_scene.hpp"

namespace tessaline::composition {

namespace {
// Frames for the start-up to reach its first screen before the field is laid over it.
constexpr int kStartFrames = 30;

void HideAllBut(engine::scene::Scene& scene, const engine::scene::SceneObject* keep) {
    for (auto* root : scene.GetRootObjects())
        if (root != keep && root->GetName() != "MainCamera") root->SetActive(false);
}
}  // namespace

app::bootstrap::GameDriver FieldScreenshotDriver(int levelIndex, std::filesystem::path contentRoot) {
    return [levelIndex, contentRoot = std::move(contentRoot)](engine::di::Container&, engine::loop::FrameLoop& loop,
                                                              engine::scene::Scene& scene) {
        for (int i = 0; i < kStartFrames; ++i) loop.RunFrame();
        HideAllBut(scene, nullptr);
        auto* field = game::BuildFieldSceneForScreenshot(scene, loop, levelIndex, contentRoot);
        if (!field) {
            spdlog::error("Level {} could not be laid out for the screenshot", levelIndex);
            return 1;
        }
        // Screens the start-up opened meanwhile stay out of the picture too.
        HideAllBut(scene, field);
        return 0;
    };
}

}  // namespace tessaline::composition
