#pragma once
// The presentation side of the application context: the scene, its component registry and injectors (filled by
// the composition root from the installers' registrations), the screen tables, the tween manager on the frame
// loop and the screen framework over the shipped UI root.
//
//   Presentation ui(loop, contentRoot);        // attaches tweens and the scene
//   instances.presentation = ui.Instances();   // the context binds the scene side and the screen service
//   ... ui.SaveScreenshot(path)                // headless frame capture
// Window mode: Open() a window before the first frame; the scene is drawn in the draw phase.
// Main thread only; outlives the context it is installed into.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/bootstrap/application_context.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/loop/sdl_event_source.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tween/tween_manager.hpp"
#include "foundation/ui_core/screen_resources_tables.hpp"
#include "foundation/utils/di/component_injectors.hpp"

namespace tessaline::engine::render {
class SceneFrameDriver;
class WindowRenderer;
}  // namespace tessaline::engine::render

namespace tessaline::app::wiring {

class Presentation {
public:
    Presentation(engine::loop::FrameLoop& loop, const std::filesystem::path& contentRoot);
    ~Presentation();
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

    // Opens the game window (540 x 960) and routes SDL input into the scene. False when no window can be made.
    bool OpenWindow(engine::loop::SdlEventSource& events);
    // The window draws at most once per interval (zero: every frame may draw); no effect without a window.
    void SetMinimumDrawInterval(std::chrono::nanoseconds interval);

    // The scene side the context binds and builds the screen framework over; none when the UI root template
    // is unusable.
    std::optional<bootstrap::PresentationInstances> Instances() const;

    bool SaveScreenshot(const std::string& path, int width = 540, int height = 960);

    // Ends the running tweens (their awaiters resume now). Call before the context that owns the screens is
    // disposed, so nothing resumes into a disposed service later.
    void Stop() { _tweens.KillAll(); }

    engine::scene::Scene& Scene() { return *_scene; }

private:
    engine::loop::FrameLoop& _loop;
    engine::tween::TweenManager _tweens;
    engine::loop::PhaseHandle _tweenHook;
    std::shared_ptr<engine::scene::Scene> _scene = std::make_shared<engine::scene::Scene>();
    std::shared_ptr<engine::scene::ComponentRegistry> _registry = std::make_shared<engine::scene::ComponentRegistry>();
    std::shared_ptr<foundation::utils::di::ComponentInjectors> _injectors =
        std::make_shared<foundation::utils::di::ComponentInjectors>();
    std::shared_ptr<foundation::ui_core::ScreenResourcesTables> _tables =
        std::make_shared<foundation::ui_core::ScreenResourcesTables>();
    std::shared_ptr<const engine::scene::ObjectTemplate> _uiRoot;
    std::unique_ptr<engine::render::WindowRenderer> _window;
    std::unique_ptr<engine::render::SceneFrameDriver> _driver;
};

}  // namespace tessaline::app::wiring
