/*
 * Writes small locale lists and text tables into a temporary directory and checks what the
 * localization settings make of them. A table lives at locale code, then table name, and the first
 * lookup starts the loading by itself. With a FrameSim present that work waits for a frame step;
 * without one it finishes inside the call. The remaining tests cover placeholder filling and the
 * content that ships with the project.
 */
#include <gtest/gtest.h>

#include <optional>

#include "../content/content_fixture.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/localization/placeholders.hpp"
#include "engine/tasks/frame_sim.hpp"
#include "support/engine/spdlog_capture.hpp"
#include "tessaline_source_dir.hpp"

namespace lz = tessaline::engine::localization;
namespace tasks = tessaline::engine::tasks;
using tessaline::engine::content::test::TempContent;
using tessaline::engine::tasks::test::FrameSim;

namespace {

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("locales.json", R"({"defaultTable": "Strings", "fallback": "en", "locales": [
            {"code": "en", "name": "English"}, {"code": "ru", "name": "Russian"}, {"code": "../x", "name": "Bad"}]})");
        dir.Write("en/Strings.json", R"({"hello": "Hello", "only_en": "English only", "blank_ru": "Filled",
                                         "count": 3, "en": "English", "ru": "Russian"})");
        dir.Write("ru/Strings.json", R"({"hello": "Privet", "blank_ru": ""})");
        dir.Write("en/Quotes.json", R"({"1": "Fortune favours the bold"})");
        dir.Write("ru/Broken.json", "{oops");
        settings.emplace(dir.Root());
    }
    // Usable only once initialisation has finished, since it expects the task to be complete
    // without a further step. Leaving out the locale means the selected one.
    std::string Lookup(const std::string& table, const std::string& key, std::optional<lz::Locale> locale = {}) {
        auto t = settings->GetLocalizedStringAsync(table, key, locale);
        EXPECT_TRUE(t.IsCompleted());
        return t.Result();
    }

    TempContent dir;
    FrameSim frames;
    // Optional so that construction can wait until SetUp has written the files. Declared last, it
    // is destroyed first, while the frame loop and the directory still exist.
    std::optional<lz::LocalizationSettings> settings;
};

TEST_F(LocalizationTest, LookupsBeforeInitialisationCompleteWhenTablesAreReady) {
    auto early = settings->GetLocalizedStringAsync("Strings", "hello");
    // No one has called InitializeAsync: the lookup itself starts it and stays pending until the
    // frame step below.
    EXPECT_FALSE(early.IsCompleted());
    EXPECT_FALSE(settings->IsInitialized());
    frames.Step();
    ASSERT_TRUE(early.IsCompleted());
    EXPECT_EQ(early.Result(), "Hello");
    EXPECT_TRUE(settings->InitializationOperation().IsCompletedSuccessfully());
    ASSERT_EQ(settings->AvailableLocales().size(), 2u);  // "../x" is not a locale code
    EXPECT_EQ(settings->SelectedLocale().code, "en");
    EXPECT_EQ(settings->SelectedLocale().displayName, "English");
    EXPECT_EQ(settings->DefaultTable(), "Strings");
}

TEST_F(LocalizationTest, FallbackAndMissingKeysByLocale) {
    settings->InitializeAsync();
    frames.Step();
    const lz::Locale ru = *settings->GetLocale("ru");
    struct Case {
        const char* key;
        const char* en;
        const char* ru;
    };
    // Each key is read in the selected locale, en, and then explicitly in ru. For example,
    // blank_ru is an empty text in ru, so the search goes on to en and gives "Filled", while the
    // number stored under count is not turned into "3".
    const Case cases[] = {
        {"hello", "Hello", "Privet"},
        {"only_en", "English only", "English only"},  // fallback locale
        {"blank_ru", "Filled", "Filled"},             // an empty text counts as missing
        {"nowhere", "", ""},
        {"count", "", ""},  // not a text: skipped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lookup("Strings", c.key), c.en) << c.key;
        EXPECT_EQ(Lookup("Strings", c.key, ru), c.ru) << c.key;
    }
    EXPECT_EQ(Lookup("Quotes", "1", ru), "Fortune favours the bold");  // table only in the fallback locale
    EXPECT_EQ(Lookup("Broken", "anything"), "");                       // malformed: an empty table
}

// A missing key gives an empty text, but a missing table is a fault, and reading the result throws
// it.
TEST_F(LocalizationTest, UnknownTableIsAnError) {
    auto t = settings->GetLocalizedStringAsync("NoSuchTable", "hello");
    frames.Step();
    EXPECT_TRUE(t.IsFaulted());
    EXPECT_THROW(t.Result(), tessaline::engine::KeyNotFoundException);
}

TEST_F(LocalizationTest, ChangingTheLocaleChangesResultsAndNotifiesOnce) {
    settings->InitializeAsync();
    frames.Step();
    std::vector<std::string> notices;
    auto sub = settings->SubscribeSelectedLocaleChanged([&](const lz::Locale& l) { notices.push_back(l.code); });
    EXPECT_EQ(Lookup("Strings", "hello"), "Hello");
    // Asking again before the switch means that a result kept from the first locale would show up
    // as "Hello" in the check after it.
    EXPECT_EQ(Lookup("Strings", "hello"), "Hello");
    settings->SetSelectedLocale(*settings->GetLocale("ru"));
    EXPECT_EQ(Lookup("Strings", "hello"), "Privet");
    settings->SetSelectedLocale(*settings->GetLocale("ru"));  // same: no notice
    settings->SetSelectedLocale(lz::Locale{"de", "German"});  // unknown: ignored
    EXPECT_EQ(settings->SelectedLocale().code, "ru");
    EXPECT_EQ(notices, std::vector<std::string>{"ru"});
}

// A missing list does not fail the initialisation. It succeeds with no locales, and the error
// appears only when a text is asked for.
TEST(LocalizationWithoutFiles, MissingListGivesNoLocalesAndLookupsFail) {
    TempContent dir;
    lz::LocalizationSettings settings(dir.Root());
    auto t = settings.InitializeAsync();  // no frame loop: at once
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_TRUE(settings.AvailableLocales().empty());
    EXPECT_THROW(settings.GetLocalizedString("Strings", "x"), tessaline::engine::KeyNotFoundException);
}

// A damaged locales file never stalls the initialisation: a bad entry is skipped naming the file and the
// member, the good ones stay, and a wrong-typed setting keeps its default.
TEST(LocalizationDamagedList, WrongTypedMembersAreReportedAndSkipped) {
    // Follows the damaged entry, or the damaged setting, in five of the six cases. One locale must
    // therefore survive there, which shows that reading went on past the bad part.
    const char* good = R"({"code": "en", "name": "English"})";
    struct Case {
        const char* name;
        std::string list;
        std::size_t locales;
        const char* logged;  // part of the warning
    } cases[] = {
        {"name is a number", std::string(R"({"locales": [{"code": "ru", "name": 5}, )") + good + "]}", 1,
         "locales[0] skipped: member \"name\" is number"},
        {"code is an object", std::string(R"({"locales": [{"code": {}}, )") + good + "]}", 1,
         "member \"code\" is object"},
        {"entry is a text", std::string(R"({"locales": ["en", )") + good + "]}", 1, "locales[0] skipped"},
        {"locales is an object", R"({"locales": {"en": "English"}})", 0, "no \"locales\" array"},
        {"defaultTable is a number", std::string(R"({"defaultTable": 3, "locales": [)") + good + "]}", 1,
         "member \"defaultTable\" is number"},
        {"fallback is a list", std::string(R"({"fallback": ["en"], "locales": [)") + good + "]}", 1,
         "member \"fallback\" is array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameSim frames;
        TempContent dir;
        dir.Write("locales.json", c.list);
        dir.Write("en/Strings.json", R"({"hello": "Hello"})");
        lz::LocalizationSettings settings(dir.Root());
        // Must exist before the lookup below, because that call starts the loading that logs the
        // warnings.
        tessaline::testing::SpdlogCapture log;
        auto lookup = settings.GetLocalizedStringAsync("Strings", "hello");
        frames.Step();
        ASSERT_TRUE(settings.InitializationOperation().IsCompletedSuccessfully());
        EXPECT_EQ(settings.AvailableLocales().size(), c.locales);
        EXPECT_EQ(settings.DefaultTable(), "Strings");
        EXPECT_EQ(settings.FallbackCode(), "en");
        EXPECT_TRUE(log.HasLine((dir.Root() / "locales.json").string(), c.logged)) << log.Text();
        // The case with no usable list has no locale to look in, so only its initialisation and
        // defaults are checked.
        if (c.locales == 1) {
            ASSERT_TRUE(lookup.IsCompletedSuccessfully());
            EXPECT_EQ(lookup.Result(), "Hello");
        }
    }
}

// The settings end before the frame that would have loaded them. The directory is empty, so a
// lookup that was still carried out would end in a fault; the canceled state shows that the
// destruction ended it.
TEST(LocalizationLifetime, DestroyedSettingsCancelPendingLookups) {
    FrameSim frames;
    TempContent dir;
    tasks::Task<std::string> pending;
    {
        lz::LocalizationSettings settings(dir.Root());
        pending = settings.GetLocalizedStringAsync("Strings", "x");
    }
    frames.Step();
    EXPECT_TRUE(pending.IsCanceled());
}

TEST(Placeholders, FillsIndexedSlotsOnly) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
        const char* expected;
    };
    // A slot is filled only if it is a closed pair of braces around an index that has an argument.
    // With one argument, "{2}" stays as it is, and so does the unclosed "{0".
    const Case cases[] = {
        {"Level {0}", {"7"}, "Level 7"},
        {"{1} of {0}", {"10", "3"}, "3 of 10"},
        {"{0}{0}", {"ab"}, "abab"},
        {"{2} stays", {"a"}, "{2} stays"},
        {"{x} {} {0", {"a"}, "{x} {} {0"},
        {"no slots", {}, "no slots"},
        {"{0} has {1}", {"{1}", "b"}, "{1} has b"},  // filled text is not filled again
    };
    for (const auto& c : cases) EXPECT_EQ(lz::FillPlaceholders(c.text, c.args), c.expected) << c.text;
}

// Adding a locale to the shipped list needs its code as a key in the default table, with a text in
// that locale or in the fallback one. No frame loop exists here, so the initialisation completes
// within the call.
TEST(ShippedLocalization, EnglishIsListedAndTheDefaultTableNamesEachLanguage) {
    lz::LocalizationSettings settings(std::filesystem::path(TESSALINE_SOURCE_DIR) / "content/localization");
    settings.InitializeAsync();
    ASSERT_TRUE(settings.GetLocale("en").has_value());
    for (const auto& locale : settings.AvailableLocales()) {
        EXPECT_FALSE(settings.GetLocalizedString(settings.DefaultTable(), locale.code, locale).empty()) << locale.code;
    }
}

}  // namespace
