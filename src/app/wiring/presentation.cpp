#include "app/wiring/presentation.hpp"

#include <spdlog/spdlog.h>

#include "app/content/ui_screens.hpp"
#include "app/device/device_components.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/render/scene_frame_driver.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/render/window_renderer.hpp"
#include "engine/tween/tween_loop.hpp"
#include "engine/ui/engine_components.hpp"
#include "engine/ui/font_cache.hpp"
#include "foundation/ui_core/ui_core_installer.hpp"
#include "foundation/utils/safe_area.hpp"

namespace tessaline::app::wiring {

namespace {

class PresentationInstaller : public engine::di::Installer {
public:
    PresentationInstaller(std::shared_ptr<engine::scene::Scene> scene,
                          std::shared_ptr<engine::scene::ComponentRegistry> registry,
                          std::shared_ptr<foundation::utils::di::ComponentInjectors> injectors,
                          std::shared_ptr<foundation::ui_core::ScreenResourcesTables> tables,
                          std::shared_ptr<const engine::scene::ObjectTemplate> uiRoot)
        : _scene(std::move(scene)),
          _registry(std::move(registry)),
          _injectors(std::move(injectors)),
          _tables(std::move(tables)),
          _uiRoot(std::move(uiRoot)) {}

    void InstallBindings(engine::di::Container& c) override {
        c.Bind<engine::scene::Scene>().FromInstance(_scene);
        c.Bind<engine::scene::ComponentRegistry>().FromInstance(_registry);
        c.Bind<foundation::utils::di::ComponentInjectors>().FromInstance(_injectors);
        c.Bind<foundation::ui_core::ScreenResourcesTables>().FromInstance(_tables);
        foundation::ui_core::UICoreInstaller ui(_uiRoot);
        c.Install(ui);
    }

private:
    std::shared_ptr<engine::scene::Scene> _scene;
    std::shared_ptr<engine::scene::ComponentRegistry> _registry;
    std::shared_ptr<foundation::utils::di::ComponentInjectors> _injectors;
    std::shared_ptr<foundation::ui_core::ScreenResourcesTables> _tables;
    std::shared_ptr<const engine::scene::ObjectTemplate> _uiRoot;
};

}  // namespace

Presentation::Presentation(engine::loop::FrameLoop& loop, const std::filesystem::path& contentRoot) : _loop(loop) {
    engine::tween::TweenManager::SetCurrent(&_tweens);
    _tweenHook = engine::tween::AttachToLoop(_tweens, _loop);

    engine::ui::RegisterEngineComponents(*_registry);
    engine::anim::RegisterAnimationComponents(*_registry);
    foundation::utils::RegisterScreenFitComponents(*_registry);
    foundation::ui_core::RegisterUiCoreComponents(*_registry, *_injectors);
    device::RegisterDeviceComponents(*_registry, *_injectors);
    content::UIScreens::RegisterScreenComponents(*_registry, *_injectors);
    content::UIScreens::RegisterInto(*_tables);

    const auto rootFile = contentRoot / "templates/screens/ui_root.json";
    try {
        _uiRoot = engine::scene::ObjectTemplate::LoadFile(rootFile.string());
    } catch (const std::exception& e) {
        spdlog::error("UI root template {} unusable: {}", rootFile.string(), e.what());
    }
    if (!_uiRoot) spdlog::error("UI root template {} unusable: screens are not shown", rootFile.string());
    _driver = std::make_unique<engine::render::SceneFrameDriver>(_loop, *_scene);
}

Presentation::~Presentation() {
    // Tweens first: their awaiters resume into the scene and the screens.
    _tweens.KillAll();
    _driver.reset();
    _scene.reset();
    engine::tween::TweenManager::SetCurrent(nullptr);
    if (_window) {
        _window->Close();
        engine::ui::FontCache::Instance().Reset();
    }
}

bool Presentation::OpenWindow(engine::loop::SdlEventSource& events) {
    _window = std::make_unique<engine::render::WindowRenderer>();
    if (!_window->Open("Tessaline")) {
        _window.reset();
        return false;
    }
    _driver = std::make_unique<engine::render::SceneFrameDriver>(_loop, *_scene, _window.get());
    _driver->AttachSdl(events);
    return true;
}

std::shared_ptr<engine::di::Installer> Presentation::Installer() const {
    if (!_uiRoot) return nullptr;
    return std::make_shared<PresentationInstaller>(_scene, _registry, _injectors, _tables, _uiRoot);
}

bool Presentation::SaveScreenshot(const std::string& path, int width, int height) {
    return engine::render::SaveScreenshot(*_scene, path, width, height);
}

}  // namespace tessaline::app::wiring
