/*
 * Paints a DrawList through an SDL renderer and, where the renderer is SDL's software one, by
 * writing straight into its 32-bit surface. Draw chooses the path anew for each frame through
 * PixelTarget and dispatches the commands in list order. Direct fills wait in fills_, renderer
 * calls are preceded by Queue and direct writes by PixelsBegin; these hand-overs make the output
 * of both paths land in command order. Textures, text coverages and rounded masks are cached
 * between frames and age by frame_.
 */
#include "engine/render/sdl_draw_backend.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/ui/font_cache.hpp"

namespace tessaline::engine::render {

namespace {
SDL_Color ToSdl(const Color& c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
SDL_Vertex V(Vector2 p, SDL_Color c, Vector2 uv = {0, 0}) { return {{p.x, p.y}, c, {uv.x, uv.y}}; }
// Rounds outwards, so a clip keeps pixels it covers in part: x 10.4 with width 5.2 becomes 10 to
// 16, a width of 6. A negative size ends as 0.
SDL_Rect ToRect(const Rect& r) {
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.width)), y1 = static_cast<int>(std::ceil(r.y + r.height));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
// True when the mapping neither rotates nor shears: rectangles stay rectangles on the window.
bool AxisAligned(const Matrix2D& m) { return std::abs(m.b) < 1e-6f && std::abs(m.c) < 1e-6f; }
// Two opposite corners are enough because callers check AxisAligned first. The min and abs are
// needed since local y usually runs against window y, which swaps the corners; the mirroring they
// hide has to be read from the matrix again.
SDL_FRect WindowRect(const Matrix2D& m, const Rect& r) {
    const Vector2 a = m.Apply({r.xMin(), r.yMin()}), b = m.Apply({r.xMax(), r.yMax()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
// Source-over of one packed 32-bit pixel, every byte alike: d = (s * a + d * (255 - a)) / 255. `sRbA` and
// `sAgA` hold the source's bytes 0 and 2, and 1 and 3, in 16-bit lanes, already times a.
inline Uint32 BlendPixel(Uint32 d, Uint32 sRbA, Uint32 sAgA, Uint32 ia) {
    // Each lane holds at most 255 * a + 255 * (255 - a) = 65025, which fits 16 bits, so nothing
    // carries into the neighbouring lane.
    Uint32 rb = sRbA + (d & 0x00ff00ffu) * ia;
    Uint32 ag = sAgA + ((d >> 8) & 0x00ff00ffu) * ia;
    // Divides both lanes by 255 at once without a division: (v + 1 + (v >> 8)) >> 8. For v = 65025
    // that is 65280 >> 8 = 255, and for v = 254 it is 255 >> 8 = 0. The inner mask keeps the upper
    // lane's bits out of the lower one.
    rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    ag = ((ag + 0x00010001u + ((ag >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    return rb | (ag << 8);
}
// The pitch counts bytes and may be larger than 4 * w, so the row offset is added to a byte
// pointer before the cast.
Uint32* Row(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
}
// Rectangles that do not meet give a size of 0, not a negative one, so a clip nested outside its
// parent hides its whole content.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
}  // namespace

// softwareTarget may be null; PixelTarget then tries the surface of the renderer's window.
SdlDrawBackend::SdlDrawBackend(SDL_Renderer* renderer, SDL_Surface* softwareTarget)
    : renderer_(renderer), softwareTarget_(softwareTarget) {
    SDL_RendererInfo info;
    // The order of the tests matters: info is filled by a successful SDL_GetRendererInfo, and a
    // null renderer leaves software_ false.
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// The renderer must still exist here, since destroying it frees its textures too. The coverages
// are plain memory and go with their containers.
SdlDrawBackend::~SdlDrawBackend() {
    for (auto& [k, t] : sprites_)
        if (t) SDL_DestroyTexture(t);
    for (auto& [k, t] : text_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [k, m] : masks_)
        if (m.texture) SDL_DestroyTexture(m.texture);
}

void SdlDrawBackend::Draw(const DrawList& list) {
    // Advanced before anything is drawn, because the caches stamp their entries with frame_ and
    // TextLineTexture compares it with the frame before.
    ++frame_;
    drewStandIns_ = false;
    // Looked up for each frame and dropped at the end of Draw: SDL replaces a window's surface
    // when the window is resized, so a kept pointer could dangle.
    pixels_ = PixelTarget();
    SetClip(nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const SDL_Color cc = ToSdl(list.clearColor);
    const SDL_Color bg = ToSdl(list.background);
    const SDL_Rect vp = ToRect(list.viewport);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // Bars only where the viewport leaves some: each full-window pass costs the software renderer dearly.
    const bool bars = vp.x > 0 || vp.y > 0 || vp.x + vp.w < ow || vp.y + vp.h < oh;
    if (pixels_) {
        // The clear joins the first fills, so each pixel they cover is written once (SDL's clear streams
        // past the cache, and the fills would read it all back).
        queued_ = false;
        // The colours' own alpha is replaced by 1. Opaque fills cover whatever the last frame
        // left, and FlushFills can write them without reading the target.
        const Color bar{list.clearColor.r, list.clearColor.g, list.clearColor.b, 1};
        const Color back{list.background.r, list.background.g, list.background.b, 1};
        if (bars) {
            // The order counts, as the later fill covers the earlier. With an output 1000 wide and
            // a full-height viewport from 100 to 900, FlushFills writes bar colour to 0-100 and
            // 900-1000, and the middle once, with the background.
            DirectFill(0, 0, ow, oh, bar);
            DirectFill(vp.x, vp.y, vp.x + vp.w, vp.y + vp.h, back);
        } else {
            DirectFill(0, 0, ow, oh, back);
        }
    } else if (bars) {
        SDL_SetRenderDrawColor(renderer_, cc.r, cc.g, cc.b, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
        SDL_RenderFillRect(renderer_, &vp);
        queued_ = true;
    } else {
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(renderer_);
        queued_ = true;
    }

    // Each entry is already cut by those below it, so the top one alone is the clip in force and a
    // pop needs no recomputing.
    std::vector<Rect> clips;
    for (const auto& c : list.commands) {
        // Fully transparent shapes and text leave no trace (and need no text rendered).
        const bool clipCommand = c.kind == DrawCommand::Kind::PushClip || c.kind == DrawCommand::Kind::PopClip;
        // A line strip is skipped when both its end colours are invisible, since its alpha runs
        // from one to the other. A sprite goes by its tint.
        if (!clipCommand && ToSdl(c.color).a == 0 &&
            (c.kind != DrawCommand::Kind::LineStrip || ToSdl(c.endColor).a == 0))
            continue;
        switch (c.kind) {
            case DrawCommand::Kind::Rect:
                FillQuad(c, c.rect, nullptr, c.uv);
                break;
            case DrawCommand::Kind::RoundedRect:
                FillRounded(c);
                break;
            case DrawCommand::Kind::Sprite:
                // A sprite without a texture is still shown, as a plain or rounded shape in its
                // colour. With a texture, the radius has no effect.
                if (SDL_Texture* t = Sprite(c.sprite))
                    FillQuad(c, c.rect, t, c.uv);
                else if (c.radius > 0)
                    FillRounded(c);
                else
                    FillQuad(c, c.rect, nullptr, c.uv);
                break;
            case DrawCommand::Kind::Text:
                DrawText(c);
                break;
            case DrawCommand::Kind::LineStrip:
                DrawLine(c);
                break;
            case DrawCommand::Kind::PushClip: {
                const Rect r = clips.empty() ? c.clip : Intersect(clips.back(), c.clip);
                clips.push_back(r);
                // The stack keeps the unrounded rectangles and rounding is done just for SetClip,
                // so nested clips do not add up rounding errors.
                const SDL_Rect sr = ToRect(r);
                SetClip(&sr);
                break;
            }
            case DrawCommand::Kind::PopClip:
                // A pop without a matching push is ignored and leaves the clip off.
                if (!clips.empty()) clips.pop_back();
                if (clips.empty()) {
                    SetClip(nullptr);
                } else {
                    const SDL_Rect sr = ToRect(clips.back());
                    SetClip(&sr);
                }
                break;
        }
    }
    // Fills may still be waiting after the last command. They have to be written while pixels_ is
    // set, as FlushFills writes through it; they were clipped when stored, so the clip no longer
    // matters.
    FlushFills();
    SetClip(nullptr);
    pixels_ = nullptr;
    // With a sweep every 120 frames and an age limit of 240, an unused entry goes 241 to 360
    // frames after its last use.
    if (frame_ % 120 == 0) EvictText();
}

// Draws rectangle r, given in local units, tinted with the command's colour; a null tex means a
// plain fill. It takes the cheapest route that fits: a direct fill, a renderer fill or copy, or
// two triangles for a rotated or sheared transform.
void SdlDrawBackend::FillQuad(const DrawCommand& c, const Rect& r, SDL_Texture* tex, const Rect& uv) {
    const SDL_Color col = ToSdl(c.color);
    const auto& m = c.transform;
    // Rectangles that stay rectangles go through the renderer's fills and copies, which the software
    // renderer draws many times faster than triangles.
    if (AxisAligned(m)) {
        const SDL_FRect dst = WindowRect(m, r);
        if (dst.w <= 0 || dst.h <= 0) return;
        if (!tex) {
            // The edges are rounded, not the size, so two quads sharing an edge at 10.5 both put
            // it at 11 and leave neither gap nor overlap.
            if (DirectFill(static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)),
                           static_cast<int>(std::lround(dst.x + dst.w)), static_cast<int>(std::lround(dst.y + dst.h)),
                           c.color))
                return;
            Queue();
            // An opaque fill needs no blending. The mode goes back to BLEND afterwards because
            // Draw sets it once per frame and the other fills count on it.
            if (col.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(renderer_, &dst);
            if (col.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            return;
        }
        // Copies take their source in pixels while uv holds fractions, so the texture's size is
        // needed. With 100 rows, uv.y 0 and height 0.25 select rows 75 to 99, the bottom quarter.
        // A very thin region still gets one pixel.
        int tw = 0, th = 0;
        if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return;
        // uv is measured from the texture's bottom (local y up); texture rows run downwards.
        const SDL_Rect src{static_cast<int>(std::lround(uv.x * tw)),
                           static_cast<int>(std::lround((1 - uv.y - uv.height) * th)),
                           std::max(1, static_cast<int>(std::lround(uv.width * tw))),
                           std::max(1, static_cast<int>(std::lround(uv.height * th)))};
        // WindowRect made the size positive and so lost the mirroring; the signs of the matrix
        // give it back. The usual case, m.a > 0 and m.d < 0, needs no flip.
        int flip = SDL_FLIP_NONE;
        if (m.a < 0) flip |= SDL_FLIP_HORIZONTAL;
        if (m.d > 0) flip |= SDL_FLIP_VERTICAL;  // local y up drawn y up: the picture is upside down
        // Colour and alpha modulation belong to the texture, which is cached and shared between
        // commands, so they are set again before each copy.
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
        Queue();
        // A plain copy when nothing is mirrored: the software renderer's mirrored copy goes through its
        // rotating path.
        if (flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(renderer_, tex, &src, &dst);
        else
            SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Local y is up; texture v runs downwards.
    const SDL_Vertex v[4] = {
        V(m.Apply({r.xMin(), r.yMin()}), col, {uv.x, 1 - uv.y}),
        V(m.Apply({r.xMin(), r.yMax()}), col, {uv.x, 1 - (uv.y + uv.height)}),
        V(m.Apply({r.xMax(), r.yMax()}), col, {uv.x + uv.width, 1 - (uv.y + uv.height)}),
        V(m.Apply({r.xMax(), r.yMin()}), col, {uv.x + uv.width, 1 - uv.y}),
    };
    // The corners go around the rectangle, from bottom left by top left to bottom right, and both
    // triangles share the diagonal from 0 to 2.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    Queue();
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

void SdlDrawBackend::FillRounded(const DrawCommand& c) {
    const Rect& r = c.rect;
    // Limits the radius to half the shorter side: a 100 x 40 shape with radius 30 gets 20 and
    // becomes a pill.
    const float rad = std::min({c.radius, r.width / 2, r.height / 2});
    if (rad <= 0) return FillQuad(c, r, nullptr, c.uv);
    // A true result means handled, even when nothing was visible. False comes back without a pixel
    // target or for a rotated or sheared shape.
    if (DirectRounded(c, rad)) return;
    Queue();
    // The software renderer fills triangles slowly: upright shapes are copied from a cached mask there.
    if (software_ && AxisAligned(c.transform)) {
        const SDL_FRect dst = WindowRect(c.transform, r);
        const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
        const int radius = static_cast<int>(std::lround(rad * c.transform.UniformScale()));
        if (w <= 0 || h <= 0) return;
        // A null mask (a side too long, a full cache or a failed texture) is no error: the
        // triangles below take over.
        if (SDL_Texture* mask = RoundedMask(w, h, radius)) {
            const SDL_Color col = ToSdl(c.color);
            SDL_SetTextureColorMod(mask, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(mask, col.a);
            // The copy uses the mask's own rounded size, not dst's, so mask pixels map one to one
            // and the smooth edge is not rescaled.
            const SDL_FRect at{dst.x, dst.y, static_cast<float>(w), static_cast<float>(h)};
            SDL_RenderCopyF(renderer_, mask, nullptr, &at);
            return;
        }
    }
    const SDL_Color col = ToSdl(c.color);
    constexpr int kSeg = 8;
    // The order follows the angle of the loop below: quadrant 0 spans 0 to 90 degrees and is the
    // top right one with y up, then anticlockwise. Another order would make the outline cross
    // itself.
    const Vector2 centres[4] = {{r.xMax() - rad, r.yMax() - rad},
                                {r.xMin() + rad, r.yMax() - rad},
                                {r.xMin() + rad, r.yMin() + rad},
                                {r.xMax() - rad, r.yMin() + rad}};
    std::vector<SDL_Vertex> v;
    v.push_back(V(c.transform.Apply(r.center()), col));
    // Corners meet in one point where a side has no straight part (a pill, a circle): such a point is kept
    // once, or the fan gets a zero-area triangle that the software rasteriser draws as a bright line.
    auto same = [](const SDL_FPoint& a, const SDL_FPoint& b) {
        return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f;
    };
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i <= kSeg; ++i) {
            // Each corner takes nine points, 11.25 degrees apart; q = 1 and i = 4 give 90 + 45 =
            // 135 degrees.
            const float a = (q * 90.f + i * 90.f / kSeg) * 3.14159265f / 180.f;
            auto p = V(c.transform.Apply(centres[q] + Vector2{std::cos(a), std::sin(a)} * rad), col);
            if (v.size() > 1 && same(v.back().position, p.position)) continue;
            v.push_back(p);
        }
    // The outline is closed, so its last point may also fall on its first, which is v[1]; v[0] is
    // the centre of the fan.
    if (v.size() > 2 && same(v.back().position, v[1].position)) v.pop_back();
    std::vector<int> idx;
    const int n = static_cast<int>(v.size()) - 1;
    // Triangle i joins the centre with outline points i and i + 1, and the modulo closes the ring:
    // of 36 points, i = 36 is followed by 1.
    for (int i = 1; i <= n; ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i % n + 1);
    }
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

// Finds or renders one line of text at a pixel size. textSizes_ remembers per text and weight,
// whatever the size, when and how large it was last drawn; text_ holds the renderings by size. The
// result is a copy that shares the cached coverage and does not own its texture.
SdlDrawBackend::TextTexture SdlDrawBackend::TextLineTexture(const std::string& text, int px, bool bold) {
    // Bold "Play" at 24 gets the name "b|Play" and the key "24b|Play". LineTexture puts the same
    // key together itself, so both must change alike. The letter keeps the size apart from text
    // that starts with a digit.
    const std::string name = (bold ? "b|" : "r|") + text;
    const std::string key = std::to_string(px) + name;
    auto& seen = textSizes_[name];
    // Has to be worked out before seen is updated. Drawn at 24 in frame 10 and at 25 in frame 11,
    // the line counts as resizing; still at 25 in frame 12 it does not, and is then rendered at
    // 25.
    const bool resizing = seen.frame + 1 == frame_ && seen.px != px;
    seen.frame = frame_;
    seen.px = px;
    if (auto it = text_.find(key); it != text_.end()) {
        it->second.lastUsed = frame_;
        seen.renderedPx = px;
        return it->second;
    }
    // A line whose size changes from frame to frame (a scale tween) reuses its last rendering, scaled, until
    // the size settles: rendering each size anew costs a font and a glyph set per frame.
    if (resizing && seen.renderedPx > 0) {
        if (auto it = text_.find(std::to_string(seen.renderedPx) + name);
            it != text_.end() && (it->second.texture || it->second.coverage)) {
            it->second.lastUsed = frame_;
            TextTexture t = it->second;
            drewStandIns_ = true;
            // A rendering of 100 x 24 made at 20 and wanted at 30 is reported as 150 x 36. t.px
            // stays 20, which keeps DrawText off the direct path and makes LineTexture look up the
            // entry that exists.
            const float k = static_cast<float>(px) / static_cast<float>(seen.renderedPx);
            t.w = static_cast<int>(std::lround(t.w * k));
            t.h = static_cast<int>(std::lround(t.h * k));
            return t;
        }
    }
    TextTexture t;
    t.lastUsed = frame_;
    t.px = px;
    if (TTF_Font* font = ui::FontCache::Instance().GetFont(px, bold)) {
        // Rendered in white, so one rendering serves every colour: the texture is tinted by its
        // colour modulation and the coverage is blended with the command's colour.
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
            t.w = s->w;
            t.h = s->h;
            if (software_ && s->format->BytesPerPixel == 4 && SDL_LockSurface(s) == 0) {
                // One byte per pixel and no padding between rows; DirectCoverage counts on a row
                // being exactly w bytes long.
                auto cov = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(s->w) * s->h);
                for (int y = 0; y < s->h; ++y) {
                    const Uint32* row = Row(s, y);
                    for (int x = 0; x < s->w; ++x)
                        (*cov)[static_cast<std::size_t>(y) * s->w + x] =
                            static_cast<std::uint8_t>((row[x] & s->format->Amask) >> s->format->Ashift);
                }
                SDL_UnlockSurface(s);
                t.coverage = std::move(cov);
                t.coverageWidth = s->w;
            }
            // With the direct pixel path the coverage is what draws; a texture is made only for a line it
            // cannot draw (LineTexture).
            if (!(pixels_ && t.coverage)) t.texture = MakeTextTexture(s);
            SDL_FreeSurface(s);
        }
    }
    // A line that could not be rendered is stored too, with neither texture nor coverage. DrawText
    // skips it, and no new attempt at this size is made while it stays cached.
    seen.renderedPx = px;
    return text_[key] = t;
}

// The surface remains the caller's to free, as SDL copies its pixels into the texture.
SDL_Texture* SdlDrawBackend::MakeTextTexture(SDL_Surface* s) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, s);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

SDL_Texture* SdlDrawBackend::LineTexture(const std::string& text, int px, bool bold) {
    auto it = text_.find(std::to_string(px) + (bold ? "b|" : "r|") + text);
    if (it == text_.end()) return nullptr;
    if (!it->second.texture)
        if (TTF_Font* font = ui::FontCache::Instance().GetFont(px, bold))
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
                it->second.texture = MakeTextTexture(s);
                SDL_FreeSurface(s);
            }
    return it->second.texture;
}

void SdlDrawBackend::DrawText(const DrawCommand& c) {
    const float scale = c.transform.UniformScale();
    if (scale <= 0) return;
    // Text is rendered at its size in output pixels: font size 16 at scale 1.5 gives 24. Dividing
    // the rendered size by the scale below makes the transform bring it back to one texel per
    // pixel.
    const int px = std::max(1, static_cast<int>(std::lround(c.fontSize * scale)));
    for (const auto& line : c.lines) {
        if (line.text.empty()) continue;
        const TextTexture tt = TextLineTexture(line.text, px, c.bold);
        if ((!tt.texture && !tt.coverage) || tt.w <= 0 || tt.h <= 0) continue;
        const TextTexture* t = &tt;
        // The rendered line box, in local units, centred vertically in the line's slot and placed in its
        // measured width by the text's alignment.
        const float w = t->w / scale, h = t->h / scale;
        // Local y is up, so moving down subtracts: a line height of 30 and a box of 24 put the top
        // 3 units lower. For the side, a measured width of 100, a box of 80 and textAlign 0.5
        // shift the box by 10.
        const float top = line.topLeft.y - (c.lineHeight - h) / 2;
        const Rect r{line.topLeft.x + (line.width - w) * c.textAlign, top - h, w, h};
        // Unscaled and upright (local y up drawn y down): blended from its coverage on the software target.
        // A rendering of another size (reused while the size changes) has another height: not this way.
        const auto& m = c.transform;
        if (t->coverage && t->px == px && t->coverageWidth == t->w && AxisAligned(m) && m.a > 0 && m.d < 0) {
            const SDL_FRect dst = WindowRect(m, r);
            if (DirectCoverage(static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), t->w, t->h,
                               t->coverage->data(), c.color))
                continue;
        }
        if (SDL_Texture* tex = t->texture ? t->texture : LineTexture(line.text, t->px, c.bold))
            FillQuad(c, r, tex, {0, 0, 1, 1});
    }
}

// Builds the whole strip as one triangle list: a quad per segment and a disc at each inner point,
// with width and colour running along the length. The points go to the renderer without
// c.transform, so they count as output coordinates.
void SdlDrawBackend::DrawLine(const DrawCommand& c) {
    const auto& p = c.points;
    if (p.size() < 2) return;
    float total = 0;
    for (size_t i = 1; i < p.size(); ++i) total += Vector2::Distance(p[i - 1], p[i]);
    // Coinciding points have no direction, and the shares run / total would divide by zero.
    if (total <= 0) return;
    Queue();
    float run = 0;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    // Gives half the width, as the edge is offset to both sides, and the colour at share t of the
    // length. Widths 4 to 2 at t = 0.5 give (4 - 1) / 2 = 1.5.
    auto at = [&](float t) {
        return std::make_pair((c.startWidth + (c.endWidth - c.startWidth) * t) / 2,
                              ToSdl(Color::Lerp(c.color, c.endColor, t)));
    };
    for (size_t i = 1; i < p.size(); ++i) {
        const Vector2 a = p[i - 1], b = p[i];
        const float len = Vector2::Distance(a, b);
        // A repeated point has no normal, and dividing by len would fail.
        if (len <= 0) continue;
        const auto [wa, ca] = at(run / total);
        // Moved on between the two calls of at, so a segment ends with the width and colour the
        // next one starts with.
        run += len;
        const auto [wb, cb] = at(run / total);
        const Vector2 n = Vector2{-(b.y - a.y), b.x - a.x} / len;
        const int base = static_cast<int>(v.size());
        v.push_back(V(a + n * wa, ca));
        v.push_back(V(a - n * wa, ca));
        v.push_back(V(b - n * wb, cb));
        v.push_back(V(b + n * wb, cb));
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
        if (i + 1 < p.size()) {  // round joint
            constexpr int kSeg = 10;
            const int centre = static_cast<int>(v.size());
            v.push_back(V(b, cb));
            // The rim's first and last points coincide, which closes the disc without wrapping the
            // index. The strip's two ends get no disc and stay flat.
            for (int s = 0; s <= kSeg; ++s) {
                const float ang = s * 2 * 3.14159265f / kSeg;
                v.push_back(V(b + Vector2{std::cos(ang), std::sin(ang)} * wb, cb));
            }
            for (int s = 0; s < kSeg; ++s) {
                idx.push_back(centre);
                idx.push_back(centre + 1 + s);
                idx.push_back(centre + 2 + s);
            }
        }
    }
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

// Failures are cached as null too, so a missing sprite is resolved, and warned about, once.
// Sprites are not evicted; they live as long as the backend.
SDL_Texture* SdlDrawBackend::Sprite(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    SDL_Texture* tex = nullptr;
    const std::string path = resolver_ ? resolver_(name) : std::string{};
    if (!path.empty()) {
        tex = IMG_LoadTexture(renderer_, path.c_str());
        if (!tex) spdlog::warn("sprite '{}' could not be loaded from '{}': {}", name, path, IMG_GetError());
    }
    sprites_[name] = tex;
    return tex;
}

SDL_Texture* SdlDrawBackend::RoundedMask(int w, int h, int radius) {
    constexpr int kMaxSide = 4096;
    if (w > kMaxSide || h > kMaxSide) return nullptr;
    radius = std::clamp(radius, 0, std::min(w, h) / 2);
    // Packs three numbers into fields of 20 bits. The limit of 4096 per side keeps each within its
    // field, so different shapes cannot share a key.
    const std::uint64_t key = (static_cast<std::uint64_t>(w) << 40) | (static_cast<std::uint64_t>(h) << 20) |
                              static_cast<std::uint64_t>(radius);
    if (auto it = masks_.find(key); it != masks_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    // Shapes that change size every frame (a tile's pop) would fill the cache: past its bound, masks not
    // drawn this frame go, and when all were, the shape is drawn as triangles instead.
    constexpr std::size_t kMaxMasks = 192;
    if (masks_.size() >= kMaxMasks) {
        for (auto it = masks_.begin(); it != masks_.end();) {
            if (it->second.lastUsed != frame_) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = masks_.erase(it);
            } else {
                ++it;
            }
        }
        if (masks_.size() >= kMaxMasks) return nullptr;
    }
    Mask m;
    m.lastUsed = frame_;
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {
        // White with the shape's coverage as alpha: a pixel's share inside the rounded outline.
        const float hx = w / 2.f - radius, hy = h / 2.f - radius;
        // Measures from each pixel's centre how far it lies beyond the inner rectangle the corners
        // are centred on. For w = 100 and radius 10, hx is 40; column 99 in a middle row gives qx
        // = 9.5 and d = -0.5, hence 255. Straight edges stay opaque and the curve alone is graded.
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            const float qy = std::max(std::abs(y + 0.5f - h / 2.f) - hy, 0.f);
            for (int x = 0; x < w; ++x) {
                const float qx = std::max(std::abs(x + 0.5f - w / 2.f) - hx, 0.f);
                const float d = std::sqrt(qx * qx + qy * qy) - radius;
                const auto a = static_cast<Uint8>(std::lround(std::clamp(0.5f - d, 0.f, 1.f) * 255.f));
                row[x] = SDL_MapRGBA(s->format, 255, 255, 255, a);
            }
        }
        m.texture = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (m.texture) SDL_SetTextureBlendMode(m.texture, SDL_BLENDMODE_BLEND);
    }
    // A mask that could not be made is stored as null, and FillRounded then draws the shape as
    // triangles.
    return (masks_[key] = m).texture;
}

// Direct writes bypass the renderer, so the clip is kept a second time as plain bounds, the right
// and bottom ones exclusive. Without a clip they are so wide that the surface's own size decides.
void SdlDrawBackend::SetClip(const SDL_Rect* clip) {
    SDL_RenderSetClipRect(renderer_, clip);
    if (clip) {
        clipX0_ = clip->x;
        clipY0_ = clip->y;
        clipX1_ = clip->x + clip->w;
        clipY1_ = clip->y + clip->h;
    } else {
        clipX0_ = clipY0_ = 0;
        clipX1_ = clipY1_ = 1 << 30;
    }
}

// Returns the surface whose pixels may be written directly, or null when drawing has to go through
// the renderer. Surfaces that need locking or do not have 4 bytes per pixel are refused, as Row
// and the blending work on unlocked 32-bit pixels.
SDL_Surface* SdlDrawBackend::PixelTarget() {
    if (!software_) return nullptr;
    SDL_Surface* s = softwareTarget_;
    if (!s)
        if (SDL_Window* w = SDL_RenderGetWindow(renderer_)) s = SDL_GetWindowSurface(w);
    if (!s || !s->pixels || s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return nullptr;
    // Only when renderer and surface pixels coincide: no scale, no viewport offset.
    int ow = 0, oh = 0;
    float sx = 1, sy = 1;
    SDL_Rect vp{};
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_RenderGetViewport(renderer_, &vp);
    if (ow != s->w || oh != s->h || sx != 1 || sy != 1 || vp.x != 0 || vp.y != 0) return nullptr;
    return s;
}

// To be called before any direct write: SDL batches its commands, and those still waiting would
// otherwise be executed later and paint over the new pixels.
bool SdlDrawBackend::PixelsBegin() {
    if (!pixels_) return false;
    if (queued_) {
        SDL_RenderFlush(renderer_);
        queued_ = false;
    }
    return true;
}

// The counterpart of PixelsBegin, to be called before a renderer call so that waiting fills land
// beneath it. The flag is set last because FlushFills goes through PixelsBegin, which may clear
// it.
void SdlDrawBackend::Queue() {
    FlushFills();
    queued_ = true;
}

// Stores a fill whose right and bottom edges are exclusive. True means handled, also when nothing
// is visible; false tells the caller that there is no pixel target and the renderer must draw.
bool SdlDrawBackend::DirectFill(int x0, int y0, int x1, int y1, const Color& color) {
    if (!pixels_) return false;
    const SDL_Color col = ToSdl(color);
    // Cut at once and not when flushed, since the clip may have changed by then. This also keeps
    // FlushFills inside the surface, as it does no bounds check of its own.
    x0 = std::max({x0, clipX0_, 0});
    y0 = std::max({y0, clipY0_, 0});
    x1 = std::min({x1, clipX1_, pixels_->w});
    y1 = std::min({y1, clipY1_, pixels_->h});
    if (col.a == 0 || x0 >= x1 || y0 >= y1) return true;
    constexpr std::size_t kMaxPending = 64;
    // The number of cells grows with the fills, so the batch is bounded. Flushing early keeps the
    // order: later fills blend over the pixels written here.
    if (fills_.size() >= kMaxPending) FlushFills();
    fills_.push_back({x0, y0, x1, y1, SDL_MapRGBA(pixels_->format, col.r, col.g, col.b, 255), col.a});
    return true;
}

void SdlDrawBackend::FlushFills() {
    if (fills_.empty()) return;
    PixelsBegin();
    // The fills split the area into cells that each lie wholly inside or outside every fill; a cell gets
    // the composite of its fills in one pass. Composite: premultiplied bytes p and alpha, folded in order.
    std::vector<int> ys, xs;
    std::vector<const PendingFill*> band;  // the fills across the current row of cells, in order
    for (const auto& f : fills_) {
        ys.push_back(f.y0);
        ys.push_back(f.y1);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    for (std::size_t yi = 0; yi + 1 < ys.size(); ++yi) {
        const int ya = ys[yi], yb = ys[yi + 1];
        xs.clear();
        band.clear();
        // All top and bottom edges are in ys, so a fill either spans the whole band or misses it.
        // The fills keep their order in band, which the compositing depends on.
        for (const auto& f : fills_)
            if (f.y0 <= ya && f.y1 >= yb) {
                xs.push_back(f.x0);
                xs.push_back(f.x1);
                band.push_back(&f);
            }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        for (std::size_t xi = 0; xi + 1 < xs.size(); ++xi) {
            const int xa = xs[xi], xb = xs[xi + 1];
            float p[4] = {0, 0, 0, 0}, alpha = 0;
            bool any = false;
            for (const PendingFill* f : band) {
                if (f->x0 > xa || f->x1 < xb) continue;
                any = true;
                const float a = f->alpha / 255.f;
                // Byte 255 at alpha 0.5 over byte 0 at alpha 0.5 gives p = 0.5 and alpha = 0.5 +
                // 0.5 * 0.5 = 0.75, so a quarter of the old pixel shows through.
                for (int k = 0; k < 4; ++k) p[k] = ((f->color >> (8 * k)) & 0xffu) / 255.f * a + p[k] * (1 - a);
                alpha = a + alpha * (1 - a);
            }
            // A gap between fills of the same band; its pixels must stay as they are.
            if (!any) continue;
            // An opaque fill hides the target, so the cell is written without reading it. If
            // rounding leaves alpha just under 1, ia below becomes 0 and the old pixel still drops
            // out.
            if (alpha >= 1) {
                Uint32 packed = 0;
                for (int k = 0; k < 4; ++k)
                    packed |= static_cast<Uint32>(std::clamp(std::lround(p[k] * 255), 0l, 255l)) << (8 * k);
                for (int y = ya; y < yb; ++y) std::fill(Row(pixels_, y) + xa, Row(pixels_, y) + xb, packed);
                continue;
            }
            // d = (pa + d * (255 - A)) / 255 per byte, pa = premultiplied byte * 255; a byte's sum stays
            // within 16 bits, so bytes 0 and 2, and 1 and 3, go together in the lanes of one word.
            Uint32 pa[4];
            for (int k = 0; k < 4; ++k) pa[k] = static_cast<Uint32>(std::lround(p[k] * 65025.f));
            const Uint32 paRb = pa[0] | (pa[2] << 16), paAg = pa[1] | (pa[3] << 16);
            // The share of the old pixel in 255ths: alpha 0.75 rounds to 191 and leaves 64.
            const auto ia = static_cast<Uint32>(255 - std::lround(alpha * 255));
            for (int y = ya; y < yb; ++y) {
                Uint32* d = Row(pixels_, y);
                for (int x = xa; x < xb; ++x) d[x] = BlendPixel(d[x], paRb, paAg, ia);
            }
        }
    }
    fills_.clear();
}

// Blends a colour through a map of w x h coverage bytes whose top left lies at x0, y0. The results
// mean the same as in DirectFill: false just without a pixel target.
bool SdlDrawBackend::DirectCoverage(int x0, int y0, int w, int h, const std::uint8_t* coverage, const Color& color) {
    if (!pixels_) return false;
    const SDL_Color col = ToSdl(color);
    const int bx0 = std::max({x0, clipX0_, 0}), bx1 = std::min({x0 + w, clipX1_, pixels_->w});
    const int by0 = std::max({y0, clipY0_, 0}), by1 = std::min({y0 + h, clipY1_, pixels_->h});
    if (col.a == 0 || bx0 >= bx1 || by0 >= by1) return true;
    // Earlier fills must be in the surface before this reads and blends over it, and PixelsBegin
    // does the same for renderer commands.
    FlushFills();
    PixelsBegin();
    const Uint32 src = SDL_MapRGBA(pixels_->format, col.r, col.g, col.b, 255);
    const Uint32 sRb = src & 0x00ff00ffu, sAg = (src >> 8) & 0x00ff00ffu;
    for (int y = by0; y < by1; ++y) {
        // Shifted by x0 so that it is indexed with the surface's column: with the map at (10, 5)
        // and w = 80, pixel (12, 6) reads byte 80 + 2 = 82.
        const std::uint8_t* covRow = coverage + static_cast<std::size_t>(y - y0) * w - x0;
        Uint32* p = Row(pixels_, y);
        for (int x = bx0; x < bx1; ++x) {
            const Uint32 cv = covRow[x];
            if (cv == 0) continue;
            // Coverage times opacity, rounded: 255 and 255 give 255, 128 and 128 give 64.
            const Uint32 a = (cv * col.a + 127) / 255;
            p[x] = a == 255 ? src : BlendPixel(p[x], sRb * a, sAg * a, 255 - a);  // the blend of 255 is src
        }
    }
    return true;
}

// Coverage of the top left corner as r x r bytes; the caller mirrors it for the others. The
// reference points into a cache that a later call may clear, so it should not be kept.
const std::vector<std::uint8_t>& SdlDrawBackend::CornerCoverage(int r) {
    if (auto it = corners_.find(r); it != corners_.end()) return it->second;
    // Past the bound (shapes scaling every frame) the cache starts over; a corner is cheap to remake.
    constexpr std::size_t kMaxCorners = 256;
    if (corners_.size() >= kMaxCorners) corners_.clear();
    std::vector<std::uint8_t> cov(static_cast<std::size_t>(r) * r);
    // A pixel's share inside the circle of radius r about the quadrant's inner corner.
    for (int y = 0; y < r; ++y)
        for (int x = 0; x < r; ++x) {
            // For r = 4, pixel (0, 0) lies 4.95 from the inner corner, so d is 0.95 and the
            // coverage 0; pixel (3, 3) lies 0.71 away and gets 255.
            const float qx = r - x - 0.5f, qy = r - y - 0.5f;
            const float d = std::sqrt(qx * qx + qy * qy) - r;
            cov[static_cast<std::size_t>(y) * r + x] =
                static_cast<std::uint8_t>(std::lround(std::clamp(0.5f - d, 0.f, 1.f) * 255.f));
        }
    return corners_[r] = std::move(cov);
}

bool SdlDrawBackend::DirectRounded(const DrawCommand& c, float rad) {
    if (!pixels_ || !AxisAligned(c.transform)) return false;
    const SDL_FRect dst = WindowRect(c.transform, c.rect);
    const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
    if (w <= 0 || h <= 0) return true;
    // Limited once more after rounding, so that two corners fit side by side: a 15 x 15 shape
    // allows 7, even if the radius rounds to 8.
    const int r = std::clamp(static_cast<int>(std::lround(rad * c.transform.UniformScale())), 0, std::min(w, h) / 2);
    const int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
    const SDL_Color col = ToSdl(c.color);
    if (col.a == 0) return true;
    // Everything outside the four r x r corners is fully covered: plain fills.
    DirectFill(x0, y0 + r, x0 + w, y0 + h - r, c.color);
    DirectFill(x0 + r, y0, x0 + w - r, y0 + r, c.color);
    DirectFill(x0 + r, y0 + h - r, x0 + w - r, y0 + h, c.color);
    if (r == 0) return true;
    const auto& alpha = CornerAlpha(r, col.a);
    // The corners are blended at once, so anything waiting beneath them has to be written first.
    FlushFills();
    PixelsBegin();
    const Uint32 src = SDL_MapRGBA(pixels_->format, col.r, col.g, col.b, 255);
    const Uint32 sRb = src & 0x00ff00ffu, sAg = (src >> 8) & 0x00ff00ffu;
    const int cx[2] = {x0, x0 + w - r}, cy[2] = {y0, y0 + h - r};
    auto blend = [&](Uint32& d, Uint32 a) {
        if (a == 0) return;
        d = a == 255 ? src : BlendPixel(d, sRb * a, sAg * a, 255 - a);  // the blend of 255 is src
    };
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx) {
            const int bx0 = std::max({cx[qx], clipX0_, 0}), bx1 = std::min({cx[qx] + r, clipX1_, pixels_->w});
            const int by0 = std::max({cy[qy], clipY0_, 0}), by1 = std::min({cy[qy] + r, clipY1_, pixels_->h});
            for (int y = by0; y < by1; ++y) {
                // The lower corners read the quadrant from its last row up: with r = 4 their first
                // row uses row 3, the one next to the straight part.
                const int iy = qy == 0 ? y - cy[qy] : r - 1 - (y - cy[qy]);
                const std::uint8_t* row = alpha.data() + static_cast<std::size_t>(iy) * r;
                Uint32* p = Row(pixels_, y);
                // The right corners read the quadrant mirrored.
                if (qx == 0)
                    for (int x = bx0; x < bx1; ++x) blend(p[x], row[x - cx[0]]);
                else
                    for (int x = bx0; x < bx1; ++x) blend(p[x], row[r - 1 - (x - cx[1])]);
            }
        }
    return true;
}

// Holds the coverage already multiplied by the opacity, which saves that product per pixel when
// shapes repeat. As with CornerCoverage, the reference is for immediate use.
const std::vector<std::uint8_t>& SdlDrawBackend::CornerAlpha(int r, std::uint8_t alpha) {
    if (alpha == 255) return CornerCoverage(r);  // (c * 255 + 127) / 255 is c
    // The alpha fills the low 8 bits: r = 10 and alpha = 128 give 2560 + 128 = 2688.
    const int key = (r << 8) | alpha;
    if (auto it = cornerAlphas_.find(key); it != cornerAlphas_.end()) return it->second;
    constexpr std::size_t kMaxCornerAlphas = 256;  // as the coverages: past it, start over
    if (cornerAlphas_.size() >= kMaxCornerAlphas) cornerAlphas_.clear();
    // A copy, since the scaling below must not change the shared coverage that other opacities
    // start from.
    std::vector<std::uint8_t> out = CornerCoverage(r);
    for (auto& v : out) v = static_cast<std::uint8_t>((v * Uint32{alpha} + 127) / 255);
    return cornerAlphas_[key] = std::move(out);
}

// Drops masks, text renderings and size records not used for more than 240 frames. Sprites stay,
// and the corner caches limit themselves.
void SdlDrawBackend::EvictText() {
    for (auto it = masks_.begin(); it != masks_.end();) {
        if (frame_ - it->second.lastUsed > 240) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = masks_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = text_.begin(); it != text_.end();) {
        if (frame_ - it->second.lastUsed > 240) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = text_.erase(it);
        } else {
            ++it;
        }
    }
    // There is one record per distinct text, so text that keeps changing, such as a counter, would
    // make this map grow without end.
    std::erase_if(textSizes_, [this](const auto& e) { return frame_ - e.second.frame > 240; });
}

}  // namespace tessaline::engine::render
