#pragma once
// The desktop window: an SDL window (default 540 x 960, resizable) with an accelerated renderer (software
// when none is available). Render() sizes the scene's screen to the window's drawable size, draws the scene
// and presents. Main thread only.
#include <memory>
#include <string>

#include "engine/render/sdl_draw_backend.hpp"

struct SDL_Window;
struct SDL_Renderer;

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

    // Layout must have run; draws the scene and presents.
    void Render(scene::Scene& scene);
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
};

}  // namespace tessaline::engine::render
