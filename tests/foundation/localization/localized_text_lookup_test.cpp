/*
 * Looks up localized strings by key, by key plus locale, and by table entry, against two small
 * locales written to a temporary folder. SetUp writes the tables, builds the settings over that
 * folder and installs them as the static instance the lookups depend on. Lookups hand back a task,
 * so a test steps a frame before reading results that started out unloaded.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/content/content_fixture.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/tasks/frame_sim.hpp"
#include "foundation/localization/localization_entry_extensions.hpp"

namespace lz = tessaline::engine::localization;
namespace tasks = tessaline::engine::tasks;
using tessaline::engine::content::test::TempContent;
using tessaline::engine::tasks::test::FrameSim;
using tessaline::foundation::localization::LocalizationEntry;
using Lookup = tessaline::foundation::localization::LocalizationEntryExtensions;

namespace {

class LocalizedTextLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("locales.json", R"({"defaultTable": "Strings", "fallback": "en",
            "locales": [{"code": "en", "name": "English"}, {"code": "ru", "name": "Russian"}]})");
        dir.Write("en/Strings.json", R"({"play": "Play", "settings": "Settings", "en": "English", "ru": "Russian"})");
        dir.Write("ru/Strings.json", R"({"play": "Igrat"})");
        dir.Write("en/Tutorial.json", R"({"step1": "Tap two tiles"})");
        dir.Write("ru/Tutorial.json", R"({"step1": "Nazhmite"})");
        // Held in an optional so that construction can wait until the files above exist.
        settings.emplace(dir.Root());
        lz::LocalizationSettings::SetInstance(&*settings);
    }
    // Clears the static pointer before the settings member is destroyed, or it would dangle into
    // the next test.
    void TearDown() override { lz::LocalizationSettings::SetInstance(nullptr); }

    TempContent dir;
    FrameSim frames;
    std::optional<lz::LocalizationSettings> settings;
};

TEST_F(LocalizedTextLookupTest, ThreeFormsBeforeAndAfterTheTablesAreReady) {
    auto byKey = Lookup::GetLocalizedString("play");
    auto byLocale = Lookup::GetLocalizedString("play", lz::Locale{"ru", "Russian"});
    auto byEntry = Lookup::GetLocalizedString(LocalizationEntry("Tutorial", "step1"));
    EXPECT_FALSE(byKey.IsCompleted());
    frames.Step();
    EXPECT_EQ(byKey.Result(), "Play");
    EXPECT_EQ(byLocale.Result(), "Igrat");
    EXPECT_EQ(byEntry.Result(), "Tap two tiles");
}

TEST_F(LocalizedTextLookupTest, LocaleChangeFallbackAndMissingKeys) {
    settings->InitializeAsync();
    frames.Step();
    EXPECT_EQ(Lookup::GetLocalizedString("play").Result(), "Play");
    EXPECT_EQ(Lookup::GetLocalizedString("play").Result(), "Play");
    settings->SetSelectedLocale(*settings->GetLocale("ru"));
    struct Case {
        std::string key;
        std::string expected;
    };
    // With ru selected, "play" comes from the ru table, while "settings" and "ru" exist only in
    // the en one and are found through the fallback. Keys in neither table still complete instead
    // of throwing.
    const Case cases[] = {{"play", "Igrat"}, {"settings", "Settings"}, {"missing", ""}, {"ru", "Russian"}, {"xx", ""}};
    for (const auto& c : cases) EXPECT_EQ(Lookup::GetLocalizedString(c.key).Result(), c.expected) << c.key;
    EXPECT_EQ(Lookup::GetLocalizedString(LocalizationEntry("Tutorial", "step1")).Result(), "Nazhmite");
}

TEST_F(LocalizedTextLookupTest, UnknownTableOrNoSettingsFailTheTask) {
    auto unknown = Lookup::GetLocalizedString(LocalizationEntry("NoTable", "play"));
    frames.Step();
    // The lookup call itself returns normally; the error surfaces when the result is read.
    EXPECT_THROW(unknown.Result(), tessaline::engine::KeyNotFoundException);
    lz::LocalizationSettings::SetInstance(nullptr);
    EXPECT_THROW(Lookup::GetLocalizedString("play").Result(), tessaline::engine::InvalidOperationException);
}

}  // namespace
