// The daily and bonus configuration assets: a usable file is read, anything else leaves the defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "features/daily_bonus/bonus/bonus_level_config.hpp"
#include "features/daily_bonus/config_asset.hpp"
#include "features/daily_bonus/daily/daily_challenge_config.hpp"
#include "tessaline_source_dir.hpp"

namespace tessaline::features::daily_bonus {
namespace {

namespace fs = std::filesystem;

// Gives each test a scratch directory named after the test, so tests of this fixture never read
// one another's files.
class ConfigAssetFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tessaline_daily_bonus_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was aborted never reached TearDown, so its leftovers are cleared before the
        // directory is made again.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& text) {
        auto file = dir / "asset.json";
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned.
        std::ofstream(file) << text;
        return file;
    }
    fs::path dir;
};

TEST_F(ConfigAssetFile, AUsableBonusAssetIsRead) {
    auto config = LoadConfigAsset<BonusLevelConfig>(Write(R"({"defaultQuoteIcon": "icon_default",
        "quoteVisuals": [{"quoteId": 3, "quoteCategory": "Love", "color": {"r": 1, "g": 0.5, "b": 0, "a": 1},
                          "icon": "icon_love"}]})"));
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->defaultQuoteIcon, "icon_default");
    ASSERT_EQ(config->quoteVisuals.size(), 1u);
    EXPECT_EQ(config->quoteVisuals[0].quoteId, 3);
    EXPECT_EQ(config->quoteVisuals[0].quoteCategory, "Love");
    EXPECT_FLOAT_EQ(config->quoteVisuals[0].color.g, 0.5f);
    EXPECT_EQ(config->quoteVisuals[0].icon, "icon_love");
}

// The loader hands back an object even on failure, so callers need no null check. The last case is
// valid JSON with both fields of the wrong type.
TEST_F(ConfigAssetFile, AnUnusableAssetGivesTheDefaults) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
    };
    for (const Case& k : {Case{"missing", nullptr}, Case{"not json", "{ oops"}, Case{"not an object", "[1, 2]"},
                          Case{"wrong type", R"({"defaultQuoteIcon": 7, "quoteVisuals": "none"})"}}) {
        SCOPED_TRACE(k.name);
        // Write only ever creates asset.json, so absent.json is sure not to exist.
        const auto file = k.text ? Write(k.text) : dir / "absent.json";
        auto bonus = LoadConfigAsset<BonusLevelConfig>(file);
        ASSERT_NE(bonus, nullptr);
        EXPECT_EQ(bonus->defaultQuoteIcon, "");
        EXPECT_TRUE(bonus->quoteVisuals.empty());
        // The daily type reads the same file; the wrong-type text has no patterns field, so the
        // list stays empty there too.
        auto daily = LoadConfigAsset<DailyChallengeConfig>(file);
        ASSERT_NE(daily, nullptr);
        EXPECT_TRUE(daily->synonymsAntonymsPatterns.empty());
    }
}

// Calls ReadConfigAsset directly, because LoadConfigAsset would hide a broken shipped file behind
// the defaults. The paths start from the source directory, so the working directory does not
// matter.
TEST(ShippedConfigAssets, ReadWithoutFallingBack) {
    const fs::path config = fs::path(TESSALINE_SOURCE_DIR) / "content" / "config";
    std::string error;
    auto bonusText = platform::files::ReadFile(config / "bonus_level_config.json");
    // Fatal because the optional is dereferenced on the next line.
    ASSERT_TRUE(bonusText);
    EXPECT_TRUE(app::content::ReadConfigAsset<BonusLevelConfig>(*bonusText, &error)) << error;
    auto dailyText = platform::files::ReadFile(config / "daily_challenge_config.json");
    ASSERT_TRUE(dailyText);
    EXPECT_TRUE(app::content::ReadConfigAsset<DailyChallengeConfig>(*dailyText, &error)) << error;
}

}  // namespace
}  // namespace tessaline::features::daily_bonus
