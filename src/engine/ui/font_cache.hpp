#pragma once
// Fonts for measuring and drawing text (SDL2_ttf, DejaVu Sans regular and bold). Works without a window: only
// TTF_Init is needed. Fonts are opened per integer pixel size and cached; measured widths are cached per
// string. Main loop only. When a font file cannot be opened, measuring falls back to an estimate (logged once).
#include <future>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

namespace tessaline::engine::ui {

class FontCache {
public:
    static FontCache& Instance();
    ~FontCache();

    void SetFontPaths(std::string regular, std::string bold);
    // Opened font of the given pixel size (nullptr when unavailable).
    _TTF_Font* GetFont(int pixelSize, bool bold);

    // Width of one line of text (no wrapping), in the units of `size`.
    float MeasureWidth(std::string_view text, float size, bool bold);
    float LineHeight(float size, bool bold);
    // Splits at '\n' and, when maxWidth > 0, at spaces so each line fits (a single over-long word keeps its line).
    std::vector<std::string> WrapLines(std::string_view text, float size, bool bold, float maxWidth);

    // Starts reading the font files on a worker, so the first text measured or drawn does not read them.
    void PreloadFiles();

    // Drops opened fonts and cached measures (e.g. before TTF_Quit).
    void Reset();

private:
    FontCache() = default;
    static constexpr int kMeasureSize = 64;  // widths are measured at this size and scaled
    bool EnsureInit();
    // The font file's bytes, read once (empty when unreadable); opened fonts read from them.
    const std::vector<unsigned char>& FileBytes(bool bold);

    std::string regular_ = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold_ = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::optional<std::vector<unsigned char>> fileBytes_[2];  // outlive every font opened from them
    std::future<std::vector<unsigned char>> reading_[2];      // PreloadFiles' reads, taken at first use
    std::map<std::pair<int, bool>, _TTF_Font*> fonts_;
    // Measured widths by text, per face; emptied when full (a long run meets new texts: scores, words).
    static constexpr std::size_t kKeptWidths = 4096;
    std::unordered_map<std::string, float> widths_[2];
    bool initTried_ = false, initOk_ = false, warned_ = false;
};

}  // namespace tessaline::engine::ui
