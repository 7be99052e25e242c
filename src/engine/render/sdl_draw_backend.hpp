#pragma once
// Draws a draw list into an SDL renderer (a window's or a software one). Text lines are rendered with
// SDL2_ttf at the on-screen pixel size and cached as textures; sprites come from files named by the sprite
// resolver, and a sprite it cannot find is drawn as its rectangle. Main loop only; the renderer must outlive
// the backend.
//
// On SDL's software renderer, solid and rounded fills are blended straight into the target's 32-bit pixels
// (the window's surface, or `softwareTarget` for a renderer made on a surface), which SDL's own blended
// fills and modulated copies do several times slower.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;

namespace tessaline::engine::render {

class SdlDrawBackend {
public:
    // name -> image file path ("" when unknown).
    using SpriteResolver = std::function<std::string(const std::string& name)>;

    // `softwareTarget`: the surface a software renderer made by SDL_CreateSoftwareRenderer draws into.
    explicit SdlDrawBackend(SDL_Renderer* renderer, SDL_Surface* softwareTarget = nullptr);
    ~SdlDrawBackend();
    SdlDrawBackend(const SdlDrawBackend&) = delete;
    SdlDrawBackend& operator=(const SdlDrawBackend&) = delete;

    void SetSpriteResolver(SpriteResolver resolver) { resolver_ = std::move(resolver); }
    void Draw(const DrawList& list);
    // True when the last Draw showed a line from a rendering of another size, scaled (its size was still
    // changing): the same list drawn again renders it at its size.
    bool DrewStandIns() const { return drewStandIns_; }

private:
    struct TextTexture {
        SDL_Texture* texture = nullptr;  // none while only the coverage has been needed
        int w = 0, h = 0;                // window pixels it is drawn at
        int px = 0;                      // size of the rendering
        unsigned lastUsed = 0;
        // Software renderer: the rendering's alpha, coverageWidth wide, for the direct pixel path.
        std::shared_ptr<const std::vector<std::uint8_t>> coverage;
        int coverageWidth = 0;
    };
    void FillQuad(const DrawCommand& c, const Rect& r, SDL_Texture* tex, const Rect& uv);
    void FillRounded(const DrawCommand& c);
    void DrawText(const DrawCommand& c);
    void DrawLine(const DrawCommand& c);
    SDL_Texture* Sprite(const std::string& name);
    // The line's rendering and its size in window pixels at `px` (neither texture nor coverage when the line
    // cannot be rendered).
    TextTexture TextLineTexture(const std::string& text, int px, bool bold);
    // The texture of a line rendered at `px` by TextLineTexture, made now if it has none yet.
    SDL_Texture* LineTexture(const std::string& text, int px, bool bold);
    SDL_Texture* MakeTextTexture(SDL_Surface* s);
    // A white rounded rectangle of w x h window pixels whose alpha is its coverage; null when too large.
    SDL_Texture* RoundedMask(int w, int h, int radius);
    void EvictText();  // and the masks unused for a while
    void SetClip(const SDL_Rect* clip);

    // Direct pixel path (software renderer with a 32-bit target); each returns false when it does not apply.
    SDL_Surface* PixelTarget();
    bool PixelsBegin();  // flushes SDL's queued drawing so the pixels are current
    // Fills are gathered and drawn together by FlushFills, before anything else draws (Queue does it for
    // SDL's drawing).
    bool DirectFill(int x0, int y0, int x1, int y1, const Color& color);
    void FlushFills();
    void Queue();  // before queueing SDL drawing
    bool DirectRounded(const DrawCommand& c, float rad);
    // Blends `color` through an 8-bit coverage image of w x h placed at (x0, y0).
    bool DirectCoverage(int x0, int y0, int w, int h, const std::uint8_t* coverage, const Color& color);
    // Coverage (0..255) of one corner quadrant of a rounded shape of radius r: the top-left r x r pixels.
    const std::vector<std::uint8_t>& CornerCoverage(int r);
    // The same quadrant's alpha for a shape drawn at `alpha`: (coverage * alpha + 127) / 255, kept by radius
    // and alpha (rounded fills redraw the same few sizes and colours every frame).
    const std::vector<std::uint8_t>& CornerAlpha(int r, std::uint8_t alpha);

    struct Mask {
        SDL_Texture* texture = nullptr;
        unsigned lastUsed = 0;
    };

    SDL_Renderer* renderer_;
    SpriteResolver resolver_;
    std::unordered_map<std::string, SDL_Texture*> sprites_;
    std::unordered_map<std::string, TextTexture> text_;  // by size, weight and text
    struct TextSize {
        int px = 0;          // last asked for
        unsigned frame = 0;  // when
        int renderedPx = 0;  // size of its newest rendering
    };
    std::unordered_map<std::string, TextSize> textSizes_;  // by weight and text
    std::unordered_map<std::uint64_t, Mask> masks_;
    std::unordered_map<int, std::vector<std::uint8_t>> corners_;
    std::unordered_map<int, std::vector<std::uint8_t>> cornerAlphas_;  // by radius << 8 | alpha
    unsigned frame_ = 0;
    bool drewStandIns_ = false;
    bool software_ = false;  // SDL's own software renderer
    SDL_Surface* softwareTarget_ = nullptr;
    SDL_Surface* pixels_ = nullptr;  // this frame's target when the direct path applies
    struct PendingFill {
        int x0, y0, x1, y1;   // clipped, window pixels
        std::uint32_t color;  // packed in the target's format, opaque
        std::uint8_t alpha;
    };
    std::vector<PendingFill> fills_;
    bool queued_ = false;                                    // SDL drawing queued since the last flush
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;  // current clip, window pixels
};

}  // namespace tessaline::engine::render
