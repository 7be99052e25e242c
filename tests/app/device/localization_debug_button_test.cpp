/*
 * Presses a debug button that steps through a configured list of language codes, using an
 * in-memory store and a language service that counts calls. A press is followed through its
 * effects: the index moves on, the new code lands in the store under kLocalKey, SetLanguage runs
 * and a signal fires. The second test gives the button no codes, and then a press must leave the
 * store alone.
 */
#include <gtest/gtest.h>

#include "../save/user_fixture.hpp"
#include "app/config/config_providers.hpp"
#include "app/device/localization_debug_button.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/scene/scene.hpp"
#include "platform/storage/memory_key_value_store.hpp"

namespace tessaline::app::device {
namespace {

// The getters answer English whatever is pressed, so the tests read the chosen code from the store
// and use the counter to see that SetLanguage ran.
class CountingLanguage : public ILocalizationService {
public:
    bool CurrentLanguageIsRussian() const override { return false; }
    std::string GetCurrentLanguage() const override { return "en"; }
    void SetEnglishLanguage() override {}
    engine::tasks::Task<void> SetLanguage() override {
        ++setLanguage;
        co_return;
    }
    std::string GetDeviceLanguage() const override { return "en"; }
    engine::tasks::Task<void> SetDeviceLanguage() override { co_return; }
    int setLanguage = 0;
};

TEST(LocalizationDebugButton, PressCyclesTheConfiguredCodes) {
    save::testing::UserFixture f;
    // The spaces around ru check trimming: Codes() must return en, ru, de in this order.
    f.Live().general_settings.localization_enable = "en, ru ,de";
    auto bus = std::make_shared<engine::signals::SignalBus>();
    bus->DeclareSignal<signals::GameplaySignal::LanguageToggleChanged>();
    int fired = 0;
    auto sub = bus->Subscribe<signals::GameplaySignal::LanguageToggleChanged>(
        [&](const signals::GameplaySignal::LanguageToggleChanged& s) {
            ++fired;
            EXPECT_TRUE(s.ShortLanguageName.empty());
        });
    auto language = std::make_shared<CountingLanguage>();
    auto store = std::make_shared<platform::storage::MemoryKeyValueStore>();

    engine::scene::Scene scene;
    auto& object = scene.CreateObject("LocalizationButton");
    auto& button = object.AddComponent<engine::ui::Button>();
    auto& debug = object.AddComponent<LocalizationDebugButton>();
    debug.Initialize(bus, std::make_shared<config::GeneralSettingsConfigProvider>(f.settings), language, store);
    ASSERT_EQ(debug.Codes(), (std::vector<std::string>{"en", "ru", "de"}));

    // Index 2 is the last of three codes, so the press wraps to 0 and stores en; the press after
    // it moves to 1 and stores ru.
    debug.SetCurrentIndex(2);
    button.onClick.Invoke();
    EXPECT_EQ(debug.CurrentIndex(), 0);
    EXPECT_EQ(store->GetString(kLocalKey, ""), "en");
    EXPECT_EQ(language->setLanguage, 1);
    EXPECT_EQ(fired, 1);
    button.onClick.Invoke();
    EXPECT_EQ(store->GetString(kLocalKey, ""), "ru");

    object.SetActive(false);  // disabling removes the press handler
    button.onClick.Invoke();
    // Still 2, one for each press made while the object was active.
    EXPECT_EQ(language->setLanguage, 2);
}

TEST(LocalizationDebugButton, NoCodesMeansPressesDoNothing) {
    save::testing::UserFixture f;
    f.Live().general_settings.localization_enable = "";
    auto store = std::make_shared<platform::storage::MemoryKeyValueStore>();
    engine::scene::Scene scene;
    auto& object = scene.CreateObject("LocalizationButton");
    object.AddComponent<engine::ui::Button>();
    auto& debug = object.AddComponent<LocalizationDebugButton>();
    // Bus and language service are null here, so a press without codes must get by without them.
    debug.Initialize(nullptr, std::make_shared<config::GeneralSettingsConfigProvider>(f.settings), nullptr, store);
    debug.OnPress();
    EXPECT_FALSE(store->HasKey(kLocalKey));
}

}  // namespace
}  // namespace tessaline::app::device
