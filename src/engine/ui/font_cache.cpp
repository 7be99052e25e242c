/*
 * Opens fonts from file bytes held in memory and measures text with them. A request goes from
 * GetFont to FileBytes, which takes a preloaded read if there is one and otherwise reads the file
 * at once. Measuring uses one fixed size and scales the result, so a string is measured once per
 * face whatever sizes it is shown at. The bytes must stay alive until the fonts opened from them
 * are closed.
 */
#include "engine/ui/font_cache.hpp"

#include <SDL2/SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <fstream>
#include <system_error>

namespace tessaline::engine::ui {

FontCache& FontCache::Instance() {
    static FontCache cache;
    return cache;
}

FontCache::~FontCache() { Reset(); }

void FontCache::SetFontPaths(std::string regular, std::string bold) {
    Reset();
    regular_ = std::move(regular);
    bold_ = std::move(bold);
}

// Fonts are closed before their bytes are released, since they still read from them. If SDL_ttf
// has already shut down, the pointers are dropped without a close call.
void FontCache::Reset() {
    if (TTF_WasInit())
        for (auto& [k, f] : fonts_)
            if (f) TTF_CloseFont(f);
    fonts_.clear();
    for (int face = 0; face < 2; ++face) {
        if (reading_[face].valid()) reading_[face].wait();  // the reader holds no reference to this cache
        reading_[face] = {};
        fileBytes_[face].reset();
    }
    widths_[0].clear();
    widths_[1].clear();
}

// A failed start is remembered and not tried again, though a TTF_Init made elsewhere is picked up
// by the first check. After a TTF_Quit, a cache that had started well initialises again.
bool FontCache::EnsureInit() {
    if (TTF_WasInit()) return initOk_ = true;
    if (initTried_ && !initOk_) return false;
    initTried_ = true;
    initOk_ = TTF_Init() == 0;
    if (!initOk_) spdlog::error("TTF_Init failed: {}", TTF_GetError());
    return initOk_;
}

namespace {
std::vector<unsigned char> ReadFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    // Opened at the end so that tellg gives the size; a missing, empty or partly read file yields
    // no bytes.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) bytes.clear();
    }
    return bytes;
}
}  // namespace

void FontCache::PreloadFiles() {
    for (int face = 0; face < 2; ++face) {
        // Skips a face already read or being read, so repeated calls start no second read.
        if (fileBytes_[face] || reading_[face].valid()) continue;
        try {
            reading_[face] = std::async(std::launch::async, ReadFile, face == 1 ? bold_ : regular_);
        } catch (const std::system_error&) {
            // No thread: the first use reads the file.
        }
    }
}

const std::vector<unsigned char>& FontCache::FileBytes(bool bold) {
    const int face = bold ? 1 : 0;
    auto& slot = fileBytes_[face];
    // get() empties the future, and the slot then holds the result. An empty result counts as read
    // too, so an unreadable file isn't tried again until Reset.
    if (!slot) slot = reading_[face].valid() ? reading_[face].get() : ReadFile(bold ? bold_ : regular_);
    return *slot;
}

_TTF_Font* FontCache::GetFont(int pixelSize, bool bold) {
    pixelSize = std::max(1, pixelSize);
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = nullptr;
    if (EnsureInit()) {
        const std::string& path = bold ? bold_ : regular_;
        // Opened from the file's bytes in memory: FreeType reads glyphs on demand, and from a file each
        // glyph is a seek and a read on the frame that first draws it.
        const std::vector<unsigned char>& bytes = FileBytes(bold);
        if (!bytes.empty()) {
            // The 1 hands the stream to SDL_ttf, which closes it with the font; the bytes
            // themselves stay with this cache.
            if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())))
                font = TTF_OpenFontRW(rw, 1, pixelSize);
        }
        if (!font && !warned_) {
            warned_ = true;
            spdlog::error("cannot open font '{}': {}", path, TTF_GetError());
        }
    }
    // A failure is stored as nullptr as well, so a size that can't be opened costs one attempt,
    // not one per frame.
    fonts_[key] = font;
    return font;
}

float FontCache::MeasureWidth(std::string_view text, float size, bool bold) {
    if (text.empty() || size <= 0) return 0;
    auto& cache = widths_[bold ? 1 : 0];
    std::string key(text);
    auto it = cache.find(key);
    if (it == cache.end()) {
        float w;
        int iw = 0, ih = 0;
        TTF_Font* f = GetFont(kMeasureSize, bold);
        if (f && TTF_SizeUTF8(f, key.c_str(), &iw, &ih) == 0)
            w = static_cast<float>(iw);
        else
            w = 0.55f * kMeasureSize * static_cast<float>(text.size());  // estimate without a font
        // Cleared before the insert, so the iterator returned by emplace is still valid below.
        if (cache.size() >= kKeptWidths) cache.clear();
        it = cache.emplace(std::move(key), w).first;
    }
    // A text 320 pixels wide at 64 is 320 * 16 / 64 = 80 at size 16.
    return it->second * size / kMeasureSize;
}

float FontCache::LineHeight(float size, bool bold) {
    if (size <= 0) return 0;
    TTF_Font* f = GetFont(kMeasureSize, bold);
    const float skip = f ? static_cast<float>(TTF_FontLineSkip(f)) : 1.17f * kMeasureSize;
    return skip * size / kMeasureSize;
}

// Empty text gives one empty line, and a trailing '\n' adds an empty last line. Words are added
// greedily: if "aa bb" fits but "aa bb cc" doesn't, the lines are "aa bb" and "cc".
std::vector<std::string> FontCache::WrapLines(std::string_view text, float size, bool bold, float maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (maxWidth <= 0 || MeasureWidth(para, size, bold) <= maxWidth) {
            lines.emplace_back(para);
        } else {
            std::string line;
            size_t pos = 0;
            while (pos <= para.size()) {
                size_t sp = para.find(' ', pos);
                if (sp == std::string_view::npos) sp = para.size();
                std::string_view word = para.substr(pos, sp - pos);
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                if (!line.empty() && MeasureWidth(candidate, size, bold) > maxWidth) {
                    lines.push_back(std::move(line));
                    line = std::string(word);
                } else {
                    line = std::move(candidate);
                }
                // After the last word sp is para.size(), so pos passes the end and the loop stops.
                pos = sp + 1;
            }
            lines.push_back(std::move(line));
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace tessaline::engine::ui
