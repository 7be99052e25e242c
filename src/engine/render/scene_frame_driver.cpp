/*
 * Registers one handler per phase on the frame loop, each working on the same scene, and forwards
 * SDL events to it between or ahead of those phases. The window is optional: without one, layout
 * and updates still run, Draw does nothing, and size changes come from SDL events instead.
 */
#include "engine/render/scene_frame_driver.hpp"

#include "engine/input/event_system.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/render/window_renderer.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/layout_rebuilder.hpp"

namespace tessaline::engine::render {

SceneFrameDriver::SceneFrameDriver(loop::FrameLoop& loop, scene::Scene& scene, WindowRenderer* window)
    : scene_(scene), window_(window) {
    using loop::Phase;
    // The handlers and the SDL sinks capture this, so the driver must stay at its address while
    // they can be called.
    handles_.push_back(loop.AddPhaseHandler(Phase::Pointer, [this] {
        auto& input = input::PointerInput::For(scene_);
        // The frame's input must be latched before Process routes it.
        input.BeginFrame();
        input::EventSystem::For(scene_).Process(scene_, input);
    }));
    handles_.push_back(loop.AddPhaseHandler(Phase::Update, 0, [this] { scene_.Update(); }));
    handles_.push_back(loop.AddPhaseHandler(Phase::Layout, [this] {
        if (window_ && window_->IsOpen()) {
            int w = 0, h = 0;
            window_->GetSize(w, h);
            // A zero size is ignored and the scene keeps its last one. The size is set before the
            // layout run so that the run uses it.
            if (w > 0 && h > 0) scene_.SetWindowSize(w, h);
        }
        ui::LayoutRebuilder::Run(scene_);
    }));
    handles_.push_back(loop.AddPhaseHandler(Phase::Draw, [this] {
        if (!window_ || !window_->IsOpen()) return;
        if (minimumDrawInterval_.count() > 0) {
            const auto now = std::chrono::steady_clock::now();
            // Returning before lastDraw_ is updated lets the wait end: with a 30 ms interval and a
            // draw at 100 ms, a frame at 116 is skipped and one at 133 draws.
            if (now - lastDraw_ < minimumDrawInterval_) return;
            lastDraw_ = now;
        }
        window_->Render(scene_);
    }));
    handles_.push_back(loop.AddPhaseHandler(Phase::DeferredDestruction, [this] { scene_.DestroyPending(); }));
}

void SceneFrameDriver::AttachSdl(loop::SdlEventSource& source) {
    source.SetPointerSink([this](const SDL_Event& e) {
        const auto& s = scene_.GetScreen();
        input::PointerInput::For(scene_).HandleSdlEvent(e, s.windowWidth, s.windowHeight);
    });
    source.SetEventSink([this](const SDL_Event& e) {
        // Tested apart from the chain below, so an event can both invalidate the window and act as
        // input.
        if (window_ && WindowRenderer::NeedsRedraw(e)) window_->Invalidate();
        if (e.type == SDL_TEXTINPUT) {
            ui::InputField::ProcessTextInput(scene_, e.text.text);
        } else if (e.type == SDL_KEYDOWN) {
            if (e.key.keysym.sym == SDLK_BACKSPACE) ui::InputField::ProcessBackspace(scene_);
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                ui::InputField::ProcessSubmit(scene_);
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !window_) {
            // With a window attached, the Layout handler reads the size from it, so this event is
            // used only when there is none.
            scene_.SetWindowSize(e.window.data1, e.window.data2);
        }
    });
}

}  // namespace tessaline::engine::render
