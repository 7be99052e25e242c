/*
 * Builds the scene side of the application and ties it to the frame loop. The constructor starts
 * without a window, with a driver over the scene alone; OpenWindow swaps in a driver that also
 * draws to a window. Instances then hands out the shared scene objects together with the UI root
 * loaded here.
 */
#include "app/wiring/presentation.hpp"

#include <spdlog/spdlog.h>

#include "engine/render/scene_frame_driver.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/render/window_renderer.hpp"
#include "engine/tween/tween_loop.hpp"
#include "engine/ui/font_cache.hpp"

namespace tessaline::app::wiring {

Presentation::Presentation(engine::loop::FrameLoop& loop, const std::filesystem::path& contentRoot) : _loop(loop) {
    engine::tween::TweenManager::SetCurrent(&_tweens);
    engine::ui::FontCache::Instance().PreloadFiles();
    _tweenHook = engine::tween::AttachToLoop(_tweens, _loop);

    const auto rootFile = contentRoot / "templates/screens/ui_root.json";
    try {
        _uiRoot = engine::scene::ObjectTemplate::LoadFile(rootFile.string());
    } catch (const std::exception& e) {
        spdlog::error("UI root template {} unusable: {}", rootFile.string(), e.what());
    }
    // Reached with a null root after a throw or an empty load; construction still completes, and
    // Instances then returns nothing.
    if (!_uiRoot) spdlog::error("UI root template {} unusable: screens are not shown", rootFile.string());
    _driver = std::make_unique<engine::render::SceneFrameDriver>(_loop, *_scene);
}

Presentation::~Presentation() {
    // Tweens first: their awaiters resume into the scene and the screens.
    _tweens.KillAll();
    // The driver goes before the scene and window, since it was given a reference to one and a raw
    // pointer to the other.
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
        // Leaves the windowless driver in place and makes the destructor skip the window and font
        // cleanup.
        _window.reset();
        return false;
    }
    _driver = std::make_unique<engine::render::SceneFrameDriver>(_loop, *_scene, _window.get());
    _driver->AttachSdl(events);
    return true;
}

void Presentation::SetMinimumDrawInterval(std::chrono::nanoseconds interval) {
    // Reaches the current driver only; OpenWindow builds a new one without passing the interval
    // on, so set it afterwards.
    if (_driver) _driver->SetMinimumDrawInterval(interval);
}

std::optional<bootstrap::PresentationInstances> Presentation::Instances() const {
    if (!_uiRoot) return std::nullopt;
    return bootstrap::PresentationInstances{_scene, _registry, _injectors, _tables, _uiRoot};
}

bool Presentation::SaveScreenshot(const std::string& path, int width, int height) {
    return engine::render::SaveScreenshot(*_scene, path, width, height);
}

}  // namespace tessaline::app::wiring
