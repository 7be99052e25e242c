#include "engine/ui/font_cache.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using tessaline::engine::ui::FontCache;

constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The cache is process-wide: each test leaves it on the game's fonts.
class FontCacheTest : public ::testing::Test {
protected:
    void TearDown() override { FontCache::Instance().SetFontPaths(kRegular, kBold); }
};

// Fonts read ahead on a worker measure exactly as fonts read at first use; a reset while the read is still
// running waits for it and leaves the cache usable.
TEST_F(FontCacheTest, PreloadedFontsMeasureAsFontsReadOnFirstUse) {
    auto& cache = FontCache::Instance();
    cache.SetFontPaths(kRegular, kBold);
    const float lazy = cache.MeasureWidth("Word tiles", 40, false);
    const float lazyBold = cache.MeasureWidth("Word tiles", 40, true);
    ASSERT_GT(lazy, 0);

    cache.SetFontPaths(kRegular, kBold);
    cache.PreloadFiles();
    cache.Reset();  // read still in flight or done: either way nothing dangles
    cache.PreloadFiles();
    EXPECT_FLOAT_EQ(cache.MeasureWidth("Word tiles", 40, false), lazy);
    EXPECT_FLOAT_EQ(cache.MeasureWidth("Word tiles", 40, true), lazyBold);
    EXPECT_NE(lazy, lazyBold);  // each face its own file
}

// A font file that cannot be read gives no font and an estimated width, preloaded or not.
TEST_F(FontCacheTest, AnUnreadableFontFileFallsBackToAnEstimate) {
    auto& cache = FontCache::Instance();
    for (bool preload : {false, true}) {
        cache.SetFontPaths("/nonexistent/font.ttf", "/nonexistent/font-bold.ttf");
        if (preload) cache.PreloadFiles();
        EXPECT_EQ(cache.GetFont(20, false), nullptr) << preload;
        EXPECT_GT(cache.MeasureWidth("abc", 64, false), 0) << preload;
    }
}

}  // namespace
