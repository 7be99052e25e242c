/*
 * Checks how the localisation service picks a locale from the stored code, the device language and
 * the tables on disk. A LanguageFixture writes the tables to a temporary folder, opens settings on
 * it and records each locale change; a test then runs a service call and compares the selected
 * locale with the code in the store. The two can differ, since SetDeviceLanguage may select a
 * locale without storing it. The last test needs no fixture and maps system locale texts to
 * English language names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/device/localization_service.hpp"
#include "platform/storage/memory_key_value_store.hpp"

namespace tessaline::app::device {
namespace {

namespace fs = std::filesystem;
using engine::localization::Locale;
using engine::localization::LocalizationSettings;

// Localisation tables in a temporary folder: the listed locales, and a default table in English that knows
// the codes in `knownCodes`.
class Tables {
public:
    // Offered locales and known codes are separate inputs, so a test can list a locale whose code
    // the English table lacks: kEnRu with just en known still offers ru.
    Tables(const std::vector<Locale>& locales, const std::vector<std::string>& knownCodes) {
        root = fs::temp_directory_path() /
               ("device-lang-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run may have left behind, as its destructor would not have
        // run.
        fs::remove_all(root);
        fs::create_directories(root / "en");
        nlohmann::json list = nlohmann::json::array();
        for (const auto& l : locales) list.push_back({{"code", l.code}, {"name", l.displayName}});
        // The unnamed stream is destroyed at the end of the statement, which closes the file
        // before the settings read it.
        std::ofstream(root / "locales.json")
            << nlohmann::json{{"defaultTable", "Strings"}, {"fallback", "en"}, {"locales", list}}.dump();
        nlohmann::json strings = nlohmann::json::object();
        for (const auto& c : knownCodes) strings[c] = "Language " + c;
        std::ofstream(root / "en/Strings.json") << strings.dump();
    }
    ~Tables() { fs::remove_all(root); }
    fs::path root;
};

// Member order matters, because C++ initialises in declaration order: the tables must be on disk
// before settings opens their root, and store and settings must exist before service takes them.
// The subscription comes last and is destroyed first, before the vector its callback writes to.
struct LanguageFixture {
    LanguageFixture(const std::vector<Locale>& locales, const std::vector<std::string>& knownCodes,
                    std::string deviceLanguage)
        : tables(locales, knownCodes),
          settings(std::make_shared<LocalizationSettings>(tables.root)),
          service(store, settings, std::make_shared<SystemLanguage>(std::move(deviceLanguage))) {
        changes = settings->SubscribeSelectedLocaleChanged([this](const Locale& l) { changed.push_back(l.code); });
    }
    // The tasks must finish without an event loop; one still pending fails the test. ASSERT_TRUE
    // leaves Run alone, so the calling test carries on after such a failure.
    void Run(engine::tasks::Task<void> task) {
        ASSERT_TRUE(task.IsCompleted());
        task.Result();
    }
    std::string Stored() const { return store->GetString(kLocalKey, "<absent>"); }
    std::string Selected() const { return settings->SelectedLocale().code; }

    Tables tables;
    std::shared_ptr<platform::storage::MemoryKeyValueStore> store =
        std::make_shared<platform::storage::MemoryKeyValueStore>();
    std::shared_ptr<LocalizationSettings> settings;
    LocalizationService service;
    std::vector<std::string> changed;
    engine::signals::Subscription changes;
};

const std::vector<Locale> kEnRu = {{"en", "English"}, {"ru", "Russian"}};

TEST(LocalizationService, FirstRunChoosesTheDeviceLanguageAndStoresIt) {
    LanguageFixture f(kEnRu, {"en", "ru"}, "Russian");
    f.Run(f.service.SetLanguage());
    EXPECT_EQ(f.Selected(), "ru");
    EXPECT_EQ(f.Stored(), "ru");
    // A single entry shows that the locale went straight to ru, with no stop at en.
    EXPECT_EQ(f.changed, std::vector<std::string>{"ru"});
    EXPECT_TRUE(f.service.CurrentLanguageIsRussian());
}

TEST(LocalizationService, FirstRunWithAnUnofferedDeviceLanguageFallsBackToEnglish) {
    // Unknown is also what EnglishLanguageName returns for a language it has no name for, and
    // neither display name matches it.
    LanguageFixture f(kEnRu, {"en", "ru"}, "Unknown");
    f.Run(f.service.SetLanguage());
    EXPECT_EQ(f.Selected(), "en");
    EXPECT_EQ(f.Stored(), "en");
}

TEST(LocalizationService, StoredChoiceIsRestoredOrReplacedByEnglish) {
    struct Case {
        const char* stored;
        const char* selected;
        const char* storedAfter;
    };
    const Case cases[] = {
        {"ru", "ru", "ru"},  // known code: selected, "Local" untouched
        {"RU", "ru", "RU"},  // the code is matched ignoring case
        {"de", "en", "en"},  // the table lacks the code
        {"xx", "en", "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The table holds RU beside ru, so the second case is a known code. The device speaks
        // Russian, so an en result shows that a rejected code leads to English and not to the
        // device language.
        LanguageFixture f(kEnRu, {"en", "ru", "RU"}, "Russian");
        f.store->SetString(kLocalKey, c.stored);
        f.Run(f.service.SetLanguage());
        EXPECT_EQ(f.Selected(), c.selected);
        EXPECT_EQ(f.Stored(), c.storedAfter);
    }
}

TEST(LocalizationService, CurrentLanguageDefaultsToEnglish) {
    LanguageFixture f(kEnRu, {"en", "ru"}, "Russian");
    EXPECT_EQ(f.service.GetCurrentLanguage(), "en");
    EXPECT_FALSE(f.service.CurrentLanguageIsRussian());
    f.store->SetString(kLocalKey, "");
    EXPECT_EQ(f.service.GetCurrentLanguage(), "en");
    f.store->SetString(kLocalKey, "ru");
    EXPECT_TRUE(f.service.CurrentLanguageIsRussian());
}

TEST(LocalizationService, EnglishIsFoundByItsCodeBeforeNamesThatContainEn) {
    // French and Slovenian stand before English and both contain "en", so a search by name alone
    // would stop at fr.
    LanguageFixture f({{"fr", "French"}, {"sl", "Slovenian"}, {"en", "English"}, {"ru", "Russian"}},
                      {"en", "fr", "sl", "ru"}, "Russian");
    f.Run(f.service.SetLanguage());
    ASSERT_EQ(f.Selected(), "ru");
    f.service.SetEnglishLanguage();
    EXPECT_EQ(f.Selected(), "en");
    EXPECT_EQ(f.Stored(), "en");
}

TEST(LocalizationService, DeviceLanguageTakesTheLastMatchWhileTheFirstRunTakesTheFirst) {
    // The device name Portuguese fits both pt and pt-BR: GetDeviceLanguage answers with the later
    // one, while SetLanguage on an empty store selects pt.
    const std::vector<Locale> locales = {{"en", "English"}, {"pt", "Portuguese"}, {"pt-BR", "Portuguese (Brazil)"}};
    LanguageFixture f(locales, {"en", "pt", "pt-BR"}, "Portuguese");
    f.Run(f.settings->InitializeAsync());
    EXPECT_EQ(f.service.GetDeviceLanguage(), "pt-BR");
    f.Run(f.service.SetLanguage());
    EXPECT_EQ(f.Selected(), "pt");
    EXPECT_EQ(f.Stored(), "pt");
}

TEST(LocalizationService, SetDeviceLanguageSelectsWithoutStoring) {
    LanguageFixture f(kEnRu, {"en", "ru"}, "Russian");
    // The stored en differs from the device language, so the test can see ru selected while the
    // store keeps its value.
    f.store->SetString(kLocalKey, "en");
    f.Run(f.service.SetDeviceLanguage());
    EXPECT_EQ(f.Selected(), "ru");
    EXPECT_EQ(f.Stored(), "en");

    LanguageFixture none(kEnRu, {"en"}, "Russian");  // the table lacks "ru": English, and "en" is written
    none.Run(none.service.SetDeviceLanguage());
    EXPECT_EQ(none.Selected(), "en");
    EXPECT_EQ(none.Stored(), "en");
}

TEST(SystemLanguage, LocaleTextsMapToEnglishNames) {
    // Territory, encoding and modifier make no difference to the name: ru_RU.UTF-8 gives Russian
    // and fr_FR@euro gives French. C and POSIX count as English, and a code without a name gives
    // Unknown.
    const std::pair<const char*, const char*> cases[] = {
        {"ru_RU.UTF-8", "Russian"}, {"en_US", "English"}, {"pt-BR", "Portuguese"},
        {"C", "English"},           {"POSIX", "English"}, {"", "English"},
        {"de", "German"},           {"qq_QQ", "Unknown"}, {"fr_FR@euro", "French"}};
    for (const auto& [text, name] : cases) EXPECT_EQ(EnglishLanguageName(text), name) << text;
}

}  // namespace
}  // namespace tessaline::app::device
