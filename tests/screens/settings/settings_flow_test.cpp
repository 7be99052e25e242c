/*
 * Drives the settings screen through a running game: its pages, toggles, language choice, links,
 * data erasure, contact mail and the testers' level picker. The tests tap objects by scene path,
 * let frames run, and then compare what is visible with the store, the user data and the analytics
 * reports. SettingsFlow is the base fixture; it swaps in a URL opener that records addresses, and
 * the derived fixtures add an erasure panel, a backend answered by the test, or a game without
 * debug tools. Overrides and stored keys must be in place before StartToMenu, while config values
 * are edited after it and before the screen that reads them opens.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/config/config_providers.hpp"
#include "app/device/localization_service.hpp"
#include "app/states/tickable_manager.hpp"
#include "app/ports/backend/i_consent_cleaner_service.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/toggle.hpp"
#include "platform/os/url_opener.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "screens/menus/menu_flow_fixture.hpp"
#include "engine/localization/localization_settings.hpp"
#include "screens/settings/contact_us.hpp"
#include "screens/settings/settings_language_page.hpp"
#include "screens/settings/settings_screen.hpp"

namespace tessaline::screens::testing {
namespace {

// The pages are siblings under one panel, and the tests expect a single one of them to be visible
// at a time.
const std::string kMain = "SettingsScreen/Panel/mainPage/";
const std::string kAbout = "SettingsScreen/Panel/aboutPage/";
const std::string kLanguage = "SettingsScreen/Panel/languagePage/";
const std::string kAds = "SettingsScreen/Panel/adsPreferencesPage/";

// Without the environment variable no picture is taken, so the calls cost nothing in an ordinary
// run.
void SaveShot(MenuFlow& game, const std::string& name) {
    if (const char* dir = std::getenv("TESSALINE_SCREENSHOT_DIR"))
        game.Screenshot(std::string(dir) + "/" + name + ".png");
}

// Stands in for the system's opener, so that a test can read the addresses and no browser or mail
// program starts.
class RecordingUrlOpener final : public platform::os::IUrlOpener {
public:
    bool OpenURL(const std::string& url) override {
        // The platform's own check is applied here too, so an address it refuses is neither
        // recorded nor reported as opened. An entry in the list therefore also shows that the
        // address passed that check.
        if (!platform::os::IsOpenableUrl(url)) return false;
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

class SettingsFlow : public ::testing::Test {
protected:
    SettingsFlow() {
        // The hook is only stored here and runs later, at the start of the game. The cast hands
        // the container the interface type, while urls keeps the concrete type, through which the
        // tests read the recorded list.
        game.beforeStart = [this](engine::di::Container& c) {
            c.Override<platform::os::IUrlOpener>().FromInstance(
                std::static_pointer_cast<platform::os::IUrlOpener>(urls));
        };
    }
    // The settings screen opened from the main menu, its fade done.
    bool OpenSettings() {
        if (!game.StartToMenu()) return false;
        // The tap is itself the condition: it is tried again until the button exists and accepts
        // it.
        if (!game.RunUntil([&] { return game.Tap("MainMenuScreen/Panel/settingsButton"); })) return false;
        if (!game.RunUntil([&] { return game.Visible(kMain + "soundToggle"); })) return false;
        game.RunFor(400);
        return true;
    }
    platform::storage::IKeyValueStore& Store() { return *game.app.store; }
    // Returns null while the page object is missing, so a wait can call it before the page is
    // there.
    SettingsLanguagePage* LanguagePage() {
        auto* page = game.Find("SettingsScreen/Panel/languagePage");
        return page ? page->GetComponent<SettingsLanguagePage>() : nullptr;
    }
    // Switches the language switch of code on, the way a tap does.
    bool ChooseLanguage(const std::string& code) {
        auto* page = LanguagePage();
        if (!page) return false;
        for (auto& created : page->CreatedButtons())
            if (created && created->ShortLanguageName() == code && created->Toggle()) {
                created->Toggle()->SetIsOn(true);
                return true;
            }
        return false;
    }

    // Declared before game, so it is built first and destroyed last, and it outlives the game that
    // uses it.
    std::shared_ptr<RecordingUrlOpener> urls = std::make_shared<RecordingUrlOpener>();
    MenuFlow game;
};

TEST_F(SettingsFlow, ThePagesReplaceOneAnotherAndEachBackControlReturns) {
    ASSERT_TRUE(OpenSettings());
    for (const char* row : {"soundToggle", "hapticToggle", "languageButtonView", "aboutButton", "contactUsPanel"})
        EXPECT_TRUE(game.Visible(kMain + row)) << row;
    EXPECT_FALSE(game.Visible(kAbout + "termsOfUseButton"));
    SaveShot(game, "settings_main");

    ASSERT_TRUE(game.Tap(kMain + "aboutButton"));
    EXPECT_FALSE(game.Visible(kMain + "soundToggle"));
    EXPECT_TRUE(game.Visible(kAbout + "termsOfUseButton"));
    SaveShot(game, "settings_about");
    ASSERT_TRUE(game.Tap(kAbout + "adsButton"));
    EXPECT_FALSE(game.Visible(kAbout + "termsOfUseButton"));
    EXPECT_TRUE(game.Visible(kAds + "status"));
    game.RunFor(50);
    EXPECT_EQ(game.TextOf(kAds + "status"), "Ads personalisation is off");
    SaveShot(game, "settings_ads_preferences");
    // The pages nest as main, about, ads. Each back button goes up one level, so this one leads to
    // the about page and not to the main page.
    ASSERT_TRUE(game.Tap(kAds + "backButton"));
    EXPECT_TRUE(game.Visible(kAbout + "termsOfUseButton"));
    ASSERT_TRUE(game.Tap(kAbout + "backButton"));
    EXPECT_TRUE(game.Visible(kMain + "soundToggle"));

    ASSERT_TRUE(game.Tap(kMain + "languageButtonView"));
    EXPECT_TRUE(game.Visible(kLanguage + "list"));
    ASSERT_NE(LanguagePage(), nullptr);
    // One switch for each offered language; the tests below use "en" and "de".
    EXPECT_EQ(LanguagePage()->CreatedButtons().size(), 2u);
    SaveShot(game, "settings_language");
    ASSERT_TRUE(game.Tap(kLanguage + "backButton"));
    EXPECT_TRUE(game.Visible(kMain + "soundToggle"));
    // Leaving the page drops its switches.
    EXPECT_TRUE(LanguagePage()->CreatedButtons().empty());
}

TEST_F(SettingsFlow, WithoutTheHapticSectionTheVibrationRowGoesAndTheRowsBelowMoveUp) {
    ASSERT_TRUE(game.StartToMenu());
    // OpenSettings() is not used here because it starts the game and opens the screen in one go,
    // and the config has to change between these two steps.
    game.app.Container().Resolve<app::config::HapticConfigProvider>()->GetConfigInstance().enable = false;
    ASSERT_TRUE(game.RunUntil([&] { return game.Tap("MainMenuScreen/Panel/settingsButton"); }));
    ASSERT_TRUE(game.RunUntil([&] { return game.Visible(kMain + "soundToggle"); }));
    EXPECT_FALSE(game.Visible(kMain + "hapticToggle"));
    // With the vibration row present, the about row sits at -948. Its absence lifts the row by
    // 191, to -757, because a larger y is higher up.
    EXPECT_FLOAT_EQ(game.Find(kMain + "aboutButton")->GetTransform().GetAnchoredPosition().y, -948.0f + 191.0f);
}

TEST_F(SettingsFlow, TheTogglesOnThePageFollowTheStoredSettings) {
    ASSERT_TRUE(OpenSettings());
    EXPECT_TRUE(game.Visible(kMain + "soundToggle/switch/on"));
    ASSERT_TRUE(game.Tap(kMain + "soundToggle"));
    // The stored value runs against the key's name: 1 goes with the switch showing off. The
    // default of 0 in this read makes a missing key fail the check.
    EXPECT_EQ(Store().GetInt("sound_enabled", 0), 1);
    EXPECT_TRUE(game.Visible(kMain + "soundToggle/switch/off"));
    // The starting value is read and not assumed, so the check holds whichever way the setting
    // begins.
    const bool vibration = game.User().HapticState();
    ASSERT_TRUE(game.Tap(kMain + "hapticToggle"));
    EXPECT_EQ(game.User().HapticState(), !vibration);
    EXPECT_EQ(game.Reports("s_change_haptic"), 1);
}

TEST_F(SettingsFlow, ChoosingGermanStoresItReportsOnceAndEveryVisibleTextFollows) {
    ASSERT_TRUE(OpenSettings());
    EXPECT_EQ(game.TextOf("SettingsScreen/Panel/title"), "Settings");
    ASSERT_TRUE(game.Tap(kMain + "languageButtonView"));
    ASSERT_TRUE(game.RunUntil([&] { return LanguagePage() && LanguagePage()->CreatedButtons().size() == 2; }));
    // The stored language's switch is on; choosing it again changes nothing.
    ASSERT_TRUE(ChooseLanguage("en"));
    game.RunFor(50);
    EXPECT_EQ(game.Reports("g_settings_locale"), 0);

    ASSERT_TRUE(ChooseLanguage("de"));
    // The page title serves as the signal that the new language has reached the texts; the store,
    // the report count and the other labels are checked only after it.
    ASSERT_TRUE(game.RunUntil([&] { return game.TextOf(kLanguage + "pageTitle") == "Sprache"; }));
    EXPECT_EQ(Store().GetString(app::device::kLocalKey, ""), "de");
    EXPECT_EQ(game.Reports("g_settings_locale"), 1);
    EXPECT_EQ(game.TextOf("SettingsScreen/Panel/title"), "Einstellungen");
    // Turning one language on must turn the other off, so that a single switch marks the current
    // language.
    for (auto& created : LanguagePage()->CreatedButtons())
        if (created->ShortLanguageName() == "en") EXPECT_FALSE(created->Toggle()->IsOn());
    SaveShot(game, "settings_language_de");

    ASSERT_TRUE(game.Tap(kLanguage + "backButton"));
    EXPECT_EQ(game.TextOf(kMain + "soundToggle/label"), "Ton");
    SaveShot(game, "settings_main_de");
    ASSERT_TRUE(game.Tap(kMain + "aboutButton"));
    EXPECT_EQ(game.TextOf(kAbout + "termsOfUseButton/label"), "Nutzungsbedingungen");
    SaveShot(game, "settings_about_de");
    ASSERT_TRUE(game.Tap(kAbout + "adsButton"));
    game.RunFor(50);
    SaveShot(game, "settings_ads_preferences_de");
    // The screen under the settings follows too.
    ASSERT_TRUE(game.Tap("SettingsScreen/Panel/closeButton"));
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown<keys::SettingsScreen>(); }));
    // rfind with position 0 matches only at the very start, so this is a prefix test and whatever
    // follows "Level" does not matter.
    EXPECT_EQ(game.TextOf("MainMenuScreen/Panel/playButton/label").rfind("Level", 0), 0u)
        << game.TextOf("MainMenuScreen/Panel/playButton/label");
}

TEST_F(SettingsFlow, ReplayingTheTutorialFromALevelBanksItsTimeAndPlaysWithoutTheBanner) {
    ASSERT_TRUE(game.StartToMenu());
    ASSERT_TRUE(game.EnterLevel());
    game.RunFor(1000);
    // Taken after a second of play. The replay has to add the running time to the stored value, or
    // leaving the level for the tutorial would lose it; hence the strict comparison further down.
    const float before = game.User().LastPlayedLevelTimeSpent();
    ASSERT_TRUE(game.RunUntil([&] { return game.Tap("GameplayUi/GamePlayUI/TopBar/PauseButton"); }));
    ASSERT_TRUE(game.RunUntil([&] { return game.Tap("PauseDialog/Panel/card/goToSettingButton"); }));
    ASSERT_TRUE(game.RunUntil([&] { return game.Tap(kMain + "playTutorialButton"); }));
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<keys::TutorialScreen>(); }));
    EXPECT_TRUE(game.User().IsTutorialFromSettings());
    EXPECT_GT(game.User().LastPlayedLevelTimeSpent(), before);
    EXPECT_EQ(game.Ads().bannerHides, 1);
    EXPECT_FALSE(game.Shown<keys::SettingsScreen>());
}

TEST_F(SettingsFlow, TheAboutPageOpensTheTermsAndThePrivacyPages) {
    ASSERT_TRUE(OpenSettings());
    ASSERT_TRUE(game.Tap(kMain + "aboutButton"));
    ASSERT_TRUE(game.Tap(kAbout + "termsOfUseButton"));
    ASSERT_TRUE(game.Tap(kAbout + "privacyPolicyButton"));
    // Comparing the whole list checks the order too, and that each tap opened exactly one address.
    EXPECT_EQ(urls->opened,
              (std::vector<std::string>{"https://tessaline.example/terms", "https://tessaline.example/privacy"}));
}

// ---- delete my data ------------------------------------------------------------------------------------

class DeleteMyData : public SettingsFlow {
protected:
    // Sound off, vibration off, German, some progress; then the about page's panel opened.
    bool OpenPanel() {
        // The raw keys are written before OpenSettings() because that call starts the game. A
        // value of 1 under this key means sound off. The user values follow after the start,
        // through the running game's own user data.
        Store().SetInt("sound_enabled", 1);
        Store().SetString(app::device::kLocalKey, "de");
        Store().SetInt("NumberOfStarts", 9);
        if (!OpenSettings()) return false;
        game.User().SetHapticState(false);
        // Level 7 and the rated flag differ from a fresh game's 0 and false, so a reset can be
        // told from no reset.
        game.User().SetLevelIndex(7);
        game.User().SetIsRated(true);
        if (!game.Tap(kMain + "aboutButton")) return false;
        if (!game.Tap(kAbout + "deleteFromAboutButton")) return false;
        return game.Visible(kPanel + "deleteButton");
    }
    const std::string kPanel = kAbout + "deleteMyData/background/card/";
};

TEST_F(DeleteMyData, CancellingTheCountdownKeepsEverythingAndTheNextOneStartsFromThree) {
    ASSERT_TRUE(OpenPanel());
    SaveShot(game, "delete_my_data_de");
    ASSERT_TRUE(game.Tap(kPanel + "deleteButton"));
    // The count shows 3 during the first second and 2 during the next, so 1.5 seconds in it reads
    // "2".
    game.RunFor(1500);
    EXPECT_EQ(game.TextOf(kPanel + "timer"), "2");
    ASSERT_TRUE(game.Tap(kPanel + "cancelButton"));
    // Three more seconds outlast the 1.5 that were left, so a countdown that went on running after
    // the cancel would have erased the data by now.
    game.RunFor(3000);
    EXPECT_EQ(game.app.Restarts(), 0);
    EXPECT_EQ(game.User().LevelIndex(), 7);
    ASSERT_TRUE(game.Tap(kAbout + "deleteFromAboutButton"));
    ASSERT_TRUE(game.Tap(kPanel + "deleteButton"));
    game.RunFor(100);
    // A new countdown starts over at 3 and does not resume at 2, where the cancelled one stopped.
    EXPECT_EQ(game.TextOf(kPanel + "timer"), "3");
    // The report belongs to the end of a countdown. Neither of the two got there, so there is
    // none.
    EXPECT_EQ(game.Reports("d_delete_my_data"), 0);
}

TEST_F(DeleteMyData, WithNoServerCopyTheLocalResetRunsAndAFreshGameKeepsTheDevicePreferences) {
    ASSERT_TRUE(OpenPanel());
    ASSERT_TRUE(game.Tap(kPanel + "deleteButton"));
    // The count shows 3, 2, 1 and ends on 0 at the frame that starts the erasure.
    std::vector<std::string> shown;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            const auto text = game.TextOf(kPanel + "timer");
            // The condition runs many times for each number, so a text is stored only when it
            // differs from the last one; the empty text is left out. Repeated readings of 3, 3, 2,
            // 2 become {"3", "2"}.
            if (!text.empty() && (shown.empty() || shown.back() != text)) shown.push_back(text);
            return text == "0";
        },
        400));
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_EQ(game.Reports("d_delete_my_data"), 1);
    EXPECT_EQ(game.Ads().bannerHides, 1);
    // The notice says that the data lived on this device only.
    ASSERT_TRUE(game.RunUntil([&] { return game.TextOf(kPanel + "notice").find("Gerät") != std::string::npos; }, 60));
    SaveShot(game, "delete_my_data_done_de");
    // The erasure ends in a restart of the app. The checks after it have to wait for the new run's
    // tutorial screen, or they could look at a game that is still starting.
    ASSERT_TRUE(game.RunUntil([&] { return game.app.Restarts() == 1; }, 200));

    // A fresh game: the first-time tutorial, no progress, the old keys gone; sound, vibration and language kept.
    ASSERT_TRUE(game.RunUntil([&] { return game.Flow().IsScreenShown<keys::TutorialScreen>(); }, 900));
    EXPECT_FALSE(game.User().IsTutorialFinished());
    EXPECT_FALSE(game.User().IsRated());
    EXPECT_EQ(game.User().LevelIndex(), 0);
    EXPECT_FALSE(game.User().HapticState());
    EXPECT_EQ(Store().GetInt("sound_enabled", 0), 1);
    EXPECT_EQ(Store().GetString(app::device::kLocalKey, ""), "de");
    EXPECT_FALSE(Store().HasKey("NumberOfStarts"));
    // The locale is resolved from the container after the restart, which checks the language in
    // use and not just the stored key.
    EXPECT_EQ(game.app.Container().Resolve<engine::localization::LocalizationSettings>()->SelectedLocale().code, "de");
}

// A backend holding a copy whose deletion is still running when the settings screen goes.
class PendingDeletion final : public app::ports::backend::IConsentCleanerService {
public:
    // Claiming a server copy sends the erasure through CleanGdprData(), unlike the test above,
    // where the local reset runs without one.
    bool HasServerCopy() const override { return true; }
    engine::tasks::Task<app::ports::backend::GdprStatus> CleanGdprData() override {
        ++asked;
        // The task stays pending until the test sets a result on the completion source, so the
        // erasure can be held at this point for as long as needed.
        return answer.GetTask();
    }
    void ClearLocalData() override { ++cleared; }
    int asked = 0;
    int cleared = 0;
    // A completion source takes one result, so each fixture can answer a deletion once.
    engine::tasks::TaskCompletionSource<app::ports::backend::GdprStatus> answer;
};

class DeleteMyDataWithABackend : public DeleteMyData {
protected:
    DeleteMyDataWithABackend() {
        // There is just one beforeStart hook and the base constructor has already set it. It is
        // copied and called first; replacing it outright would lose the recording URL opener.
        auto before = game.beforeStart;
        game.beforeStart = [this, before](engine::di::Container& c) {
            before(c);
            // A backend deletion the test answers.
            c.Override<app::ports::backend::IConsentCleanerService>().FromInstance(
                std::static_pointer_cast<app::ports::backend::IConsentCleanerService>(backend));
        };
    }
    // Starts the erasure, tears the panel down while the backend's deletion is awaited, then answers.
    void TearDownThePanelThenAnswer(bool confirmed) {
        ASSERT_TRUE(OpenPanel());
        ASSERT_TRUE(game.Tap(kPanel + "deleteButton"));
        // The panel may be destroyed only once the countdown has run out and the backend has been
        // asked; before that there is no answer to wait for.
        ASSERT_TRUE(game.RunUntil([&] { return backend->asked == 1; }, 400));
        auto* panel = game.Find(kAbout + "deleteMyData");
        ASSERT_NE(panel, nullptr);
        panel->Destroy();
        game.RunFor(100);
        // The panel has to be really gone before the answer arrives, otherwise a live panel could
        // handle it and the test would prove nothing.
        ASSERT_EQ(game.Find(kAbout + "deleteMyData"), nullptr);
        EXPECT_EQ(game.User().LevelIndex(), 7);  // nothing local goes before the backend answers
        backend->answer.TrySetResult(confirmed ? app::ports::backend::GdprStatus::Completed
                                               : app::ports::backend::GdprStatus::Canceled);
        game.RunFor(100);
    }
    std::shared_ptr<PendingDeletion> backend = std::make_shared<PendingDeletion>();
};

// The backend's answer decides the local reset even when the panel is torn down while it is awaited (the
// destroyed panel is not touched): a confirmed deletion resets the device's data, a refused one keeps it.
TEST_F(DeleteMyDataWithABackend, AConfirmedDeletionResetsTheDeviceAfterThePanelIsGone) {
    // Completed takes the level from 7 to 0 and removes NumberOfStarts, yet the language stays, as
    // in the reset without a server copy.
    TearDownThePanelThenAnswer(true);
    EXPECT_EQ(game.User().LevelIndex(), 0);
    EXPECT_FALSE(Store().HasKey("NumberOfStarts"));
    EXPECT_EQ(Store().GetString(app::device::kLocalKey, ""), "de");
}

TEST_F(DeleteMyDataWithABackend, ARefusedDeletionKeepsTheDeviceDataAfterThePanelIsGone) {
    TearDownThePanelThenAnswer(false);
    EXPECT_EQ(game.User().LevelIndex(), 7);
    EXPECT_TRUE(Store().HasKey("NumberOfStarts"));
}

// ---- contact us ----------------------------------------------------------------------------------------

TEST(ContactUsText, EscapingKeepsTheQueryWholeAndOnlyPlainAddressesPass) {
    // The space becomes %20 and not a plus sign. Escaping & and ? keeps a subject such as "A & B?"
    // inside its own parameter, where a bare & would begin the next one.
    EXPECT_EQ(ContactUs::MyEscapeURL("Tessaline - A & B?"), "Tessaline%20-%20A%20%26%20B%3F");
    EXPECT_EQ(ContactUs::MyEscapeURL("a+b=c\n"), "a%2Bb%3Dc%0A");
    // Escaping works on UTF-8 bytes: ä is the two bytes C3 A4 and so gives two escapes.
    EXPECT_EQ(ContactUs::MyEscapeURL("Käse"), "K%C3%A4se");
    for (const char* ok : {"support@tessaline.example", "help+game@a.b"})
        EXPECT_TRUE(ContactUs::IsPlainMailAddress(ok)) << ok;
    // These fail for a missing part, a second @, white space or a line break, quotes and brackets,
    // a list separator, a percent escape, or a character that would begin or extend the link's
    // query or fragment.
    for (const char* bad : {"", "support", "@a.b", "a@", "a@b@c", "a@b.c?cc=x@evil", "a@b.c&body=x", "a b@c.d",
                            "a@b.c\n", "\"a\"@b.c", "a@b.c,x@y.z", "a@b.c;x", "a%40b@c.d", "a@b.c#x", "<a@b.c>"})
        EXPECT_FALSE(ContactUs::IsPlainMailAddress(bad)) << bad;
}

TEST_F(SettingsFlow, ContactUsSendsAMailForTheHighlightedTopicAndRefusesAForeignAddress) {
    ASSERT_TRUE(OpenSettings());
    ASSERT_TRUE(game.Tap(kMain + "contactUsPanel/contactUsButton"));
    EXPECT_EQ(game.Reports("t_support_contact"), 1);
    game.RunFor(100);
    SaveShot(game, "contact_us");
    ASSERT_TRUE(game.Tap("SettingsScreen/Panel/contactPicker/card/sendEmail"));
    ASSERT_EQ(urls->opened.size(), 1u);
    const auto& mail = urls->opened[0];
    // Just the beginning is compared, up to "body=", because the body holds values that change
    // from run to run. The first topic is highlighted when the picker opens, so it completes the
    // subject.
    EXPECT_EQ(
        mail.rfind("mailto:support@tessaline.example?subject=Tessaline%20-%20Something%20does%20not%20work&body=", 0),
        0u)
        << mail;
    // The colon appears as %3A, which shows that the body is escaped like the subject.
    EXPECT_NE(mail.find("Session_id%3A"), std::string::npos);
    EXPECT_EQ(game.Reports("t_support_send"), 1);

    // The address is changed on the live config after one mail has gone out, so it must be checked
    // at each send. The added query makes it more than a plain address.
    game.app.Container().Resolve<app::config::ContactUsConfigProvider>()->GetConfigInstance().mail =
        "support@tessaline.example?bcc=someone@else.example";
    game.RunFor(700);
    ASSERT_TRUE(game.Tap(kMain + "contactUsPanel/contactUsButton"));
    ASSERT_TRUE(game.Tap("SettingsScreen/Panel/contactPicker/card/sendEmail"));
    // The button still accepts the tap, but the count stays at 1: the refused address opens
    // nothing.
    EXPECT_EQ(urls->opened.size(), 1u);
}

}  // namespace
}  // namespace tessaline::screens::testing

namespace tessaline::screens::testing {
namespace {

TEST_F(SettingsFlow, OpenedFromThePausePopupBothSoundSwitchesFollowOneTap) {
    ASSERT_TRUE(game.StartToMenu());
    ASSERT_TRUE(game.EnterLevel());
    ASSERT_TRUE(game.RunUntil([&] { return game.Tap("GameplayUi/GamePlayUI/TopBar/PauseButton"); }));
    ASSERT_TRUE(game.RunUntil([&] { return game.Tap("PauseDialog/Panel/card/goToSettingButton"); }));
    ASSERT_TRUE(game.RunUntil([&] { return game.Visible(kMain + "soundToggle"); }));
    // The pause popup stays open beneath the settings, so two sound switches exist at the same
    // time.
    EXPECT_TRUE(game.Shown<keys::PauseDialog>());
    ASSERT_TRUE(game.Tap(kMain + "soundToggle"));
    EXPECT_TRUE(game.Visible(kMain + "soundToggle/switch/off"));
    // Only the settings switch was tapped. The popup's switch has to follow the setting by itself,
    // or the player would return to a stale one.
    EXPECT_TRUE(game.Visible("PauseDialog/Panel/card/soundToggle/switch/off"));
}

}  // namespace
}  // namespace tessaline::screens::testing

namespace tessaline::screens::testing {
namespace {

TEST_F(SettingsFlow, TheTopicListSnapsTheTopicNearestTheCentreLineAndGlidesThere) {
    ASSERT_TRUE(OpenSettings());
    ASSERT_TRUE(game.Tap(kMain + "contactUsPanel/contactUsButton"));
    game.RunFor(50);
    auto* list = game.Find("SettingsScreen/Panel/contactPicker/card/viewport")->GetComponent<SnapScrollRect>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Elements().size(), 5u);
    EXPECT_EQ(list->Selected(), list->Elements()[0].Get());
    auto& content = game.Find("SettingsScreen/Panel/contactPicker/card/viewport/content")->GetTransform();
    // The resting offset for a topic is 120 * index - 105, so the first topic rests at -105.
    EXPECT_FLOAT_EQ(content.GetAnchoredPosition().y, -105.0f);

    // Dragged until the third topic is nearest the line, then released.
    engine::input::PointerEventData drag;
    list->OnBeginDrag(drag);
    // The resting offsets are -105, 15, 135 and so on. 140 is 5 away from the third and 115 from
    // its nearest neighbour at 255, so index 2 wins.
    content.SetAnchoredPosition({0, 140});
    game.app.Driver().RunFrames(1);
    list->OnEndDrag(drag);
    EXPECT_EQ(list->SnapIndex(), 2);
    EXPECT_EQ(list->SnapPosition(), 120 * 2 - 105);
    EXPECT_EQ(list->Selected(), list->Elements()[2].Get());
    // The selected topic's text is black and the others are grey; the red channel is enough to
    // tell them apart.
    EXPECT_EQ(list->Elements()[2]->text->color.r, 0.0f);
    EXPECT_EQ(list->Elements()[0]->text->color.r, 0.5f);
    // Each 1/60 s frame covers a third of the remaining way.
    game.app.Driver().RunFrames(1);
    // The gap is 5, so the first frame moves the content by 5 / 3, from 140 to about 138.33.
    EXPECT_NEAR(content.GetAnchoredPosition().y, 140.0f + (135.0f - 140.0f) / 3.0f, 0.01f);
    game.RunFor(1000);
    // Each frame leaves two thirds of the gap, so it falls below 0.01 after about 16 frames; a
    // second is ample.
    EXPECT_NEAR(content.GetAnchoredPosition().y, 135.0f, 0.01f);

    ASSERT_TRUE(game.Tap("SettingsScreen/Panel/contactPicker/card/sendEmail"));
    ASSERT_EQ(urls->opened.size(), 1u);
    // The closing & fixes the end of the subject, so a longer topic that merely begins with the
    // word would not match.
    EXPECT_NE(urls->opened[0].find("subject=Tessaline%20-%20Purchases&"), std::string::npos) << urls->opened[0];
}

}  // namespace
}  // namespace tessaline::screens::testing

namespace tessaline::screens::testing {
namespace {

TEST_F(SettingsFlow, WithoutALanguageListOrTheContactSectionTheirRowsAreHidden) {
    ASSERT_TRUE(game.StartToMenu());
    auto& c = game.app.Container();
    c.Resolve<app::config::GeneralSettingsConfigProvider>()->GetConfigInstance().localization_enable = "";
    // Both sections are changed after the start and before the settings open, since the rows are
    // expected to follow the config at that moment.
    c.Resolve<app::config::ContactUsConfigProvider>()->GetConfigInstance().enable = false;
    ASSERT_TRUE(game.RunUntil([&] { return game.Tap("MainMenuScreen/Panel/settingsButton"); }));
    ASSERT_TRUE(game.RunUntil([&] { return game.Visible(kMain + "soundToggle"); }));
    game.RunFor(100);
    EXPECT_FALSE(game.Visible(kMain + "languageButtonView"));
    EXPECT_FALSE(game.Visible(kMain + "contactUsPanel"));
    // A row that depends on neither section must still show, so the two hidden rows cannot come
    // from a page that is missing altogether.
    EXPECT_TRUE(game.Visible(kMain + "aboutButton"));
}

// ---- the testers' level picker ------------------------------------------------------------------------

TEST(LevelPickerFilter, ZeroWidthSpacesAreIgnoredAndTheIdMustContainTheRestCaseSensitively) {
    struct Case {
        std::string filter;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"", true},     {"\u200B\u200B", true}, {"lvl", true}, {"_0", true},
        {"LVL", false}, {"l\u200Bvl", true},    {"x", false},  {"lvl_012", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SettingsLevelSelectionPage::Matches(c.filter, "lvl_01"), c.shown) << c.filter;
}

TEST_F(SettingsFlow, TheTestersLevelPickerListsTheLevelOrderFiltersByIdAndStartsTheChosenLevel) {
    ASSERT_TRUE(OpenSettings());
    ASSERT_TRUE(game.Tap(kMain + "selectLevelButton"));
    const std::string kPicker = "SettingsScreen/Panel/levelSelectionPage/";
    ASSERT_TRUE(game.RunUntil([&] { return game.Visible(kPicker + "search"); }));
    game.RunFor(50);
    auto* page = game.Find("SettingsScreen/Panel/levelSelectionPage")->GetComponent<SettingsLevelSelectionPage>();
    ASSERT_NE(page, nullptr);
    auto& c = game.app.Container();
    // The expected order comes from the same level sequence config, so the test holds for whatever
    // levels are set up; entries are then compared by position.
    const auto order = c.Resolve<configs::SOLevels>()->GetDefaultLevelSequence(
        c.Resolve<app::config::LevelSequenceConfigProvider>()->GetConfigInstance());
    // The test reads positions 2 and 5, so a shorter order has to stop it here.
    ASSERT_GT(order.size(), 6u);
    ASSERT_EQ(page->Entries().size(), order.size());
    EXPECT_EQ(page->Entries()[2]->description->GetText(), "2 - " + order[2]);
    SaveShot(game, "settings_level_picker_en");

    // The filter keeps exactly the levels whose id holds the text.
    const std::string filter = order[5];
    game.Find(kPicker + "search")->GetComponent<engine::ui::InputField>()->SetText(filter);
    size_t shown = 0, expected = 0;
    // Filtering switches entries off but does not remove them, so a position in Entries() still
    // equals the position in the level order.
    for (auto& entry : page->Entries()) shown += entry->GetSceneObject().IsActiveSelf() ? 1 : 0;
    for (const auto& id : order) expected += id.find(filter) != std::string::npos ? 1 : 0;
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(page->Entries()[5]->GetSceneObject().IsActiveSelf());

    // The entry's name carries its position in the whole order, not among the filtered entries, so
    // level_5 remains order[5] with the filter set.
    ASSERT_TRUE(game.Tap(kPicker + "viewport/content/level_5"));
    // Both conditions are needed: the checks below read the loaded level's id, for which the
    // gameplay state alone is not enough.
    ASSERT_TRUE(
        game.RunUntil([&] { return game.IsCurrent<app::states::GameplayState>() && game.Loader().HasLevelLoaded(); }));
    EXPECT_EQ(game.User().LevelIndex(), 5);
    EXPECT_EQ(game.Loader().LevelInfo()->id, order[5]);
    EXPECT_FALSE(game.Shown<keys::SettingsScreen>());
}

class SettingsWithoutDebugTools : public SettingsFlow {
protected:
    // The flag is set in the constructor so that it is already off when OpenSettings() starts the
    // game.
    SettingsWithoutDebugTools() { game.app.debugTools = false; }
};

TEST_F(SettingsWithoutDebugTools, ThereIsNoLevelPicker) {
    ASSERT_TRUE(OpenSettings());
    EXPECT_FALSE(game.Visible(kMain + "selectLevelButton"));
    // With the button hidden, the handler is called directly: it must itself refuse to open the
    // picker and leave the main page in place.
    game.Find("SettingsScreen")->GetComponent<SettingsScreen>()->OnSelectLevelButtonClick();
    EXPECT_TRUE(game.Visible(kMain + "soundToggle"));
    EXPECT_FALSE(game.Visible("SettingsScreen/Panel/levelSelectionPage"));
}

}  // namespace
}  // namespace tessaline::screens::testing
