#pragma once
// Draws a draw list into an SDL renderer (a window's or a software one). Text lines are rendered with
// SDL2_ttf at the on-screen pixel size and cached as textures; sprites come from files named by the sprite
// resolver, and a sprite it cannot find is drawn as its rectangle. Main loop only; the renderer must outlive
// the backend.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/render/draw_list.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace tessaline::engine::render {

class SdlDrawBackend {
public:
    // name -> image file path ("" when unknown).
    using SpriteResolver = std::function<std::string(const std::string& name)>;

    explicit SdlDrawBackend(SDL_Renderer* renderer);
    ~SdlDrawBackend();
    SdlDrawBackend(const SdlDrawBackend&) = delete;
    SdlDrawBackend& operator=(const SdlDrawBackend&) = delete;

    void SetSpriteResolver(SpriteResolver resolver) { resolver_ = std::move(resolver); }
    void Draw(const DrawList& list);

private:
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        unsigned lastUsed = 0;
    };
    void FillQuad(const DrawCommand& c, const Rect& r, SDL_Texture* tex, const Rect& uv);
    void FillRounded(const DrawCommand& c);
    void DrawText(const DrawCommand& c);
    void DrawLine(const DrawCommand& c);
    SDL_Texture* Sprite(const std::string& name);
    const TextTexture* TextLineTexture(const std::string& text, int px, bool bold);
    // A white rounded rectangle of w x h window pixels whose alpha is its coverage; null when too large.
    SDL_Texture* RoundedMask(int w, int h, int radius);
    void EvictText();  // and the masks unused for a while

    struct Mask {
        SDL_Texture* texture = nullptr;
        unsigned lastUsed = 0;
    };

    SDL_Renderer* renderer_;
    SpriteResolver resolver_;
    std::unordered_map<std::string, SDL_Texture*> sprites_;
    std::unordered_map<std::string, TextTexture> text_;
    std::unordered_map<std::uint64_t, Mask> masks_;
    unsigned frame_ = 0;
    bool software_ = false;  // SDL's own software renderer
};

}  // namespace tessaline::engine::render
