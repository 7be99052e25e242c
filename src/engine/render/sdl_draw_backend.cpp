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
SDL_Vertex V(Vector2 p, SDL_Color c, Vector2 uv = {0, 0}) {
    return {{p.x, p.y}, c, {uv.x, uv.y}};
}
SDL_Rect ToRect(const Rect& r) {
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.width)),
              y1 = static_cast<int>(std::ceil(r.y + r.height));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
// True when the mapping neither rotates nor shears: rectangles stay rectangles on the window.
bool AxisAligned(const Matrix2D& m) {
    return std::abs(m.b) < 1e-6f && std::abs(m.c) < 1e-6f;
}
SDL_FRect WindowRect(const Matrix2D& m, const Rect& r) {
    const Vector2 a = m.Apply({r.xMin(), r.yMin()}), b = m.Apply({r.xMax(), r.yMax()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
}  // namespace

SdlDrawBackend::SdlDrawBackend(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SdlDrawBackend::~SdlDrawBackend() {
    for (auto& [k, t] : sprites_)
        if (t) SDL_DestroyTexture(t);
    for (auto& [k, t] : text_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [k, m] : masks_)
        if (m.texture) SDL_DestroyTexture(m.texture);
}

void SdlDrawBackend::Draw(const DrawList& list) {
    ++frame_;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const SDL_Color cc = ToSdl(list.clearColor);
    const SDL_Color bg = ToSdl(list.background);
    const SDL_Rect vp = ToRect(list.viewport);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // Bars only where the viewport leaves some: each full-window pass costs the software renderer dearly.
    const bool bars = vp.x > 0 || vp.y > 0 || vp.x + vp.w < ow || vp.y + vp.h < oh;
    if (bars) {
        SDL_SetRenderDrawColor(renderer_, cc.r, cc.g, cc.b, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
        SDL_RenderFillRect(renderer_, &vp);
    } else {
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(renderer_);
    }

    std::vector<Rect> clips;
    for (const auto& c : list.commands) {
        switch (c.kind) {
            case DrawCommand::Kind::Rect:
                FillQuad(c, c.rect, nullptr, c.uv);
                break;
            case DrawCommand::Kind::RoundedRect:
                FillRounded(c);
                break;
            case DrawCommand::Kind::Sprite:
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
                const SDL_Rect sr = ToRect(r);
                SDL_RenderSetClipRect(renderer_, &sr);
                break;
            }
            case DrawCommand::Kind::PopClip:
                if (!clips.empty()) clips.pop_back();
                if (clips.empty()) {
                    SDL_RenderSetClipRect(renderer_, nullptr);
                } else {
                    const SDL_Rect sr = ToRect(clips.back());
                    SDL_RenderSetClipRect(renderer_, &sr);
                }
                break;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (frame_ % 120 == 0) EvictText();
}

void SdlDrawBackend::FillQuad(const DrawCommand& c, const Rect& r, SDL_Texture* tex, const Rect& uv) {
    const SDL_Color col = ToSdl(c.color);
    const auto& m = c.transform;
    // Rectangles that stay rectangles go through the renderer's fills and copies, which the software
    // renderer draws many times faster than triangles.
    if (AxisAligned(m)) {
        const SDL_FRect dst = WindowRect(m, r);
        if (dst.w <= 0 || dst.h <= 0) return;
        if (!tex) {
            if (col.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(renderer_, &dst);
            if (col.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            return;
        }
        int tw = 0, th = 0;
        if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return;
        // uv is measured from the texture's bottom (local y up); texture rows run downwards.
        const SDL_Rect src{static_cast<int>(std::lround(uv.x * tw)),
                           static_cast<int>(std::lround((1 - uv.y - uv.height) * th)),
                           std::max(1, static_cast<int>(std::lround(uv.width * tw))),
                           std::max(1, static_cast<int>(std::lround(uv.height * th)))};
        int flip = SDL_FLIP_NONE;
        if (m.a < 0) flip |= SDL_FLIP_HORIZONTAL;
        if (m.d > 0) flip |= SDL_FLIP_VERTICAL;  // local y up drawn y up: the picture is upside down
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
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
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

void SdlDrawBackend::FillRounded(const DrawCommand& c) {
    const Rect& r = c.rect;
    const float rad = std::min({c.radius, r.width / 2, r.height / 2});
    if (rad <= 0) return FillQuad(c, r, nullptr, c.uv);
    // The software renderer fills triangles slowly: upright shapes are copied from a cached mask there.
    if (software_ && AxisAligned(c.transform)) {
        const SDL_FRect dst = WindowRect(c.transform, r);
        const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
        const int radius = static_cast<int>(std::lround(rad * c.transform.UniformScale()));
        if (w <= 0 || h <= 0) return;
        if (SDL_Texture* mask = RoundedMask(w, h, radius)) {
            const SDL_Color col = ToSdl(c.color);
            SDL_SetTextureColorMod(mask, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(mask, col.a);
            const SDL_FRect at{dst.x, dst.y, static_cast<float>(w), static_cast<float>(h)};
            SDL_RenderCopyF(renderer_, mask, nullptr, &at);
            return;
        }
    }
    const SDL_Color col = ToSdl(c.color);
    constexpr int kSeg = 8;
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
            const float a = (q * 90.f + i * 90.f / kSeg) * 3.14159265f / 180.f;
            auto p = V(c.transform.Apply(centres[q] + Vector2{std::cos(a), std::sin(a)} * rad), col);
            if (v.size() > 1 && same(v.back().position, p.position)) continue;
            v.push_back(p);
        }
    if (v.size() > 2 && same(v.back().position, v[1].position)) v.pop_back();
    std::vector<int> idx;
    const int n = static_cast<int>(v.size()) - 1;
    for (int i = 1; i <= n; ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i % n + 1);
    }
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

const SdlDrawBackend::TextTexture* SdlDrawBackend::TextLineTexture(const std::string& text, int px,
                                                                   bool bold) {
    const std::string key = std::to_string(px) + (bold ? "b|" : "r|") + text;
    if (auto it = text_.find(key); it != text_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    TextTexture t;
    t.lastUsed = frame_;
    if (TTF_Font* font = ui::FontCache::Instance().GetFont(px, bold)) {
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
            t.texture = SDL_CreateTextureFromSurface(renderer_, s);
            t.w = s->w;
            t.h = s->h;
            SDL_FreeSurface(s);
            if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        }
    }
    auto& slot = text_[key] = t;
    return slot.texture ? &slot : nullptr;
}

void SdlDrawBackend::DrawText(const DrawCommand& c) {
    const float scale = c.transform.UniformScale();
    if (scale <= 0) return;
    const int px = std::max(1, static_cast<int>(std::lround(c.fontSize * scale)));
    for (const auto& line : c.lines) {
        if (line.text.empty()) continue;
        const TextTexture* t = TextLineTexture(line.text, px, c.bold);
        if (!t) continue;
        // The rendered line box, in local units, centred vertically in the line's slot.
        const float w = t->w / scale, h = t->h / scale;
        const float top = line.topLeft.y - (c.lineHeight - h) / 2;
        const Rect r{line.topLeft.x + (line.width - w) / 2, top - h, w, h};
        FillQuad(c, r, t->texture, {0, 0, 1, 1});
    }
}

void SdlDrawBackend::DrawLine(const DrawCommand& c) {
    const auto& p = c.points;
    if (p.size() < 2) return;
    float total = 0;
    for (size_t i = 1; i < p.size(); ++i) total += Vector2::Distance(p[i - 1], p[i]);
    if (total <= 0) return;
    float run = 0;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    auto at = [&](float t) {
        return std::make_pair((c.startWidth + (c.endWidth - c.startWidth) * t) / 2,
                              ToSdl(Color::Lerp(c.color, c.endColor, t)));
    };
    for (size_t i = 1; i < p.size(); ++i) {
        const Vector2 a = p[i - 1], b = p[i];
        const float len = Vector2::Distance(a, b);
        if (len <= 0) continue;
        const auto [wa, ca] = at(run / total);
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
    return (masks_[key] = m).texture;
}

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
}

}  // namespace tessaline::engine::render
