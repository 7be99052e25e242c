#pragma once
// The desktop window: an SDL window (default 540 x 960, resizable) with an accelerated renderer (software
// when none is available, when SDL_RENDER_DRIVER asks for it, or, with no driver asked for, when the machine
// has no graphics device or the accelerated one turns out to be OpenGL on a software rasteriser). Render() draws the scene and presents, and
// does neither when the frame's draw list equals the last one drawn and nothing invalidated the window
// (exposed, resized, render targets lost). Main thread only.
//
// With the software renderer the window's surface is shown as it is (SDL_HINT_FRAMEBUFFER_ACCELERATION
// "0", unless the environment says otherwise): by default SDL presents it through a texture of an
// accelerated renderer, which on a software GL costs more than the drawing and holds a large GL context.
#include <memory>
#include <string>

#include "engine/render/draw_list.hpp"
#include "engine/render/sdl_draw_backend.hpp"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace tessaline::engine::scene {
class Scene;
}

namespace tessaline::engine::render {

class WindowRenderer {
public:
    WindowRenderer() = default;
    ~WindowRenderer();
    WindowRenderer(const WindowRenderer&) = delete;
    WindowRenderer& operator=(const WindowRenderer&) = delete;

    // False (logged) when no window can be made.
    bool Open(const std::string& title, int width = 540, int height = 960);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

    // Layout must have run; draws the scene and presents when its draw list changed. True when it drew.
    bool Render(scene::Scene& scene);
    // The next Render draws and presents whatever the list.
    void Invalidate() { lastValid_ = false; }
    // The SDL event needs a redraw (the window was exposed or resized, the render targets were reset).
    static bool NeedsRedraw(const SDL_Event& event);
    // Current drawable size in pixels.
    void GetSize(int& width, int& height) const;

    void SetSpriteResolver(SdlDrawBackend::SpriteResolver r);
    SDL_Window* GetWindow() const { return window_; }
    SDL_Renderer* GetRenderer() const { return renderer_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawBackend> backend_;
    SdlDrawBackend::SpriteResolver sprites_;
    DrawList next_, last_;  // the frame being built and the last one drawn
    bool lastValid_ = false;
    int drawnWidth_ = 0, drawnHeight_ = 0;
};

}  // namespace tessaline::engine::render
