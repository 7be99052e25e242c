/*
 * Drives the settings screen by switching authored page objects on and off, so a page's OnEnable
 * and OnDisable are the points where its controls are connected and released. The outer screen
 * owns the forward steps between pages, while a page's back control hides that page and shows the
 * view it was given. Settings and remote sections are read again when a page is shown, not kept
 * from the previous showing. Two paths leave the screen for gameplay, the level picker and the
 * tutorial replay; each is latched to run once per screen instance and writes the user's state
 * before entering the gameplay state.
 */
#include "screens/settings/settings_screen.hpp"

#include "app/bootstrap/app_restart.hpp"
#include "app/config/config_providers.hpp"
#include "app/content/level_database.hpp"
#include "app/device/audio_service.hpp"
#include "app/device/haptic_service.hpp"
#include "app/ports/ads/ads_identifier_service.hpp"
#include "app/ports/ads/i_banner_ads.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/text.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "platform/os/url_opener.hpp"
#include "screens/controls/localize_string_event.hpp"
#include "screens/debug_tools.hpp"
#include "screens/dialogs/notice_dialogs.hpp"
#include "screens/settings/toggle_button.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/tasks/scheduler.hpp"
#include "screens/controls/template_refs.hpp"
#include "screens/controls/ui_build.hpp"

namespace tessaline::screens {

namespace keys = app::content::screen_keys;

namespace {
// Takes null so callers can hand over the result of Get() unchecked; a reference that resolves to
// nothing is skipped.
void SetActive(engine::scene::SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}
}  // namespace

// ---- SettingsPage ------------------------------------------------------------------------------------

void SettingsPage::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    backButton = RefComponent<engine::ui::Button>(fields, "backButton", ctx);
    previousView = RefObject(fields, "previousView", ctx);
}

// The back control is bound only while the page is shown. A subclass that overrides OnEnable or
// OnDisable has to call this version too, or its back control stays dead or stays bound.
void SettingsPage::OnEnable() {
    _backBinding.Bind(backButton.Get(), *this, [this] { OnBackButtonClick(); });
}

void SettingsPage::OnDisable() { _backBinding.Unbind(); }

void SettingsPage::OnBackButtonClick() {
    // Copied to a local before the page hides itself, so the last step no longer depends on a
    // member of the page. With no previous view the page still hides and nothing takes its place.
    auto previous = previousView;
    GetSceneObject().SetActive(false);
    SetActive(previous.Get(), true);
}

// ---- SettingsMainPage --------------------------------------------------------------------------------

void SettingsMainPage::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    languageButtonView = RefObject(fields, "languageButtonView", ctx);
    contactUsPanel = RefObject(fields, "contactUsPanel", ctx);
    soundToggle = RefComponent<SoundToggle>(fields, "soundToggle", ctx);
    hapticToggle = RefComponent<HapticToggle>(fields, "hapticToggle", ctx);
    for (auto& object : RefObjects(fields, "settingsTransforms", ctx)) settingsTransforms.push_back(object);
}

// Runs again whenever navigation returns to the main page, so the remote sections are re-read each
// time and anything cumulative needs its own guard.
void SettingsMainPage::OnEnable() {
    // The casts give both pointers the one type the braced list needs; a null toggle stays null
    // and is skipped.
    for (ToggleButton* toggle :
         {static_cast<ToggleButton*>(soundToggle.Get()), static_cast<ToggleButton*>(hapticToggle.Get())})
        if (toggle)
            toggle->Initialize(_deps.Get<app::device::IAudioService>(), _deps.Get<app::device::IHapticService>(),
                               _deps.Get<app::ports::analytics::IAnalytics>(), _deps.Get<app::save::User>(),
                               _deps.Get<engine::signals::SignalBus>());
    // _shifted makes the move happen once per page instance. Without it each return from a subpage
    // would lift the rows again: a row at y = -400 goes to -209 the first time and would reach -18
    // the second.
    if (!_deps.Get<app::config::HapticConfigProvider>()->GetConfigInstance().Enable() && !_shifted) {
        _shifted = true;
        if (auto* toggle = hapticToggle.Get()) toggle->GetSceneObject().SetActive(false);
        for (auto& object : settingsTransforms) {
            if (auto* o = object.Get()) {
                auto& rect = o->GetTransform();
                auto position = rect.GetAnchoredPosition();
                position.y += kHiddenSwitchShift;
                rect.SetAnchoredPosition(position);
            }
        }
    }
    // An empty language list hides the entry, which leaves no way from this page to the language
    // page.
    SetActive(languageButtonView.Get(),
              !_deps.Get<app::config::GeneralSettingsConfigProvider>()->GetConfigInstance().GetLanguages().empty());
    SetActive(contactUsPanel.Get(), _deps.Get<app::config::ContactUsConfigProvider>()->GetConfigInstance().Enable());
}

// ---- SettingsAboutPage -------------------------------------------------------------------------------

void SettingsAboutPage::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    SettingsPage::Deserialize(fields, ctx);
    privacyPolicyButton = RefComponent<engine::ui::Button>(fields, "privacyPolicyButton", ctx);
    termsOfUseButton = RefComponent<engine::ui::Button>(fields, "termsOfUseButton", ctx);
}

void SettingsAboutPage::OnEnable() {
    SettingsPage::OnEnable();
    // Forget() lets the click handler return at once while the link task runs on by itself.
    _privacyBinding.Bind(privacyPolicyButton.Get(), *this,
                         [this] { OpenLinkOrTell(_urlOpener, _screens, PrivacyPolicy).Forget(); });
    _termsBinding.Bind(termsOfUseButton.Get(), *this,
                       [this] { OpenLinkOrTell(_urlOpener, _screens, TermsOfUse).Forget(); });
}

// Releases this page's own two controls, then the back control through the base, the reverse of
// the order in OnEnable.
void SettingsAboutPage::OnDisable() {
    _privacyBinding.Unbind();
    _termsBinding.Unbind();
    SettingsPage::OnDisable();
}

// ---- SettingsAdsPreferencesPage ----------------------------------------------------------------------

void SettingsAdsPreferencesPage::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    SettingsPage::Deserialize(fields, ctx);
    localizeString = RefComponent<LocalizeStringEvent>(fields, "localizeString", ctx);
    adsPreferencesDescriptionText = RefComponent<LocalizeStringEvent>(fields, "adsPreferencesDescriptionText", ctx);
}

namespace {
void ShowPersonalization(LocalizeStringEvent* label, bool on) {
    if (label)
        label->SetEntry(on ? "Ads Personalization Is On" : "Ads Personalization Is Off",
                        SettingsAdsPreferencesPage::kTable);
}

// The line again once the fresh value is read.
engine::tasks::Task<void> RefreshPersonalization(std::shared_ptr<app::ports::ads::AdsIdentifierService> service,
                                                 engine::scene::ObjectPtr<LocalizeStringEvent> label) {
    // The service and the label come in by value, so the coroutine holds its own pointers and
    // needs nothing from the page while it waits.
    engine::tasks::Task<void> read = service->Initialize({});
    co_await read;
    // The page may have been hidden or destroyed during the wait. A destroyed label gives null and
    // a hidden one is left alone, since the next showing writes the line afresh anyway.
    if (auto* shown = label.Get(); shown && shown->GetSceneObject().IsActiveInHierarchy())
        ShowPersonalization(shown, service->IsEnabled());
}
}  // namespace

// Shows the value the service already holds, so the line is filled at once, then starts a fresh
// read that may correct it later. The service is used unchecked and must have been injected before
// the page is first enabled.
void SettingsAdsPreferencesPage::OnEnable() {
    ShowPersonalization(localizeString.Get(), _adsIdentifierService->IsEnabled());
    RefreshPersonalization(_adsIdentifierService, localizeString).Forget();
    if (auto* description = adsPreferencesDescriptionText.Get()) description->SetEntry(AdsPrefsChangeAndroidKey);
    SettingsPage::OnEnable();
}

// ---- the level picker --------------------------------------------------------------------------------

void LevelSelectionButton::SetData(int levelIndex, std::string levelId) {
    // The index counts from 0 and is shown as it is, so the first level reads "0 - " and its id.
    // The id is kept apart from the label because the search compares ids, not the shown text.
    _levelIndex = levelIndex;
    _levelId = std::move(levelId);
    if (auto* label = description.Get()) label->SetText(std::to_string(levelIndex) + " - " + _levelId);
}

void LevelSelectionButton::OnClick(std::function<void()> callback) {
    _binding.Bind(button.Get(), *this, std::move(callback));
}

void SettingsLevelSelectionPage::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    SettingsPage::Deserialize(fields, ctx);
    content = RefObject(fields, "content", ctx);
    searchText = RefComponent<engine::ui::InputField>(fields, "searchText", ctx);
    settingsScreen = RefComponent<SettingsScreen>(fields, "settingsScreen", ctx);
}

bool SettingsLevelSelectionPage::Matches(const std::string& filter, const std::string& levelId) {
    static const std::string zeroWidthSpace = "\u200B";
    std::string text = filter;
    // After an erase the search resumes at the same position, because the following text has moved
    // there. Two marks in a row between "a" and "b" are both found at position 1, leaving "ab".
    for (auto at = text.find(zeroWidthSpace); at != std::string::npos; at = text.find(zeroWidthSpace, at))
        text.erase(at, zeroWidthSpace.size());
    // The test comes after the marks are removed, so a filter made of nothing else counts as empty
    // and matches each level.
    return text.empty() || levelId.find(text) != std::string::npos;
}

// Builds the entries once. If the container or either source is missing, the list stays empty, and
// the filtering and layout then have no entries to work on.
void SettingsLevelSelectionPage::Start() {
    auto* parent = content.Get();
    if (!parent || !_soLevels || !_levelSequenceConfigProvider) return;
    _entries.clear();
    const auto sequence = _soLevels->GetDefaultLevelSequence(_levelSequenceConfigProvider->GetConfigInstance());
    // The position i serves as object name, label number and the index handed to LoadLevel, so the
    // entries must follow the order of the sequence without gaps.
    for (int i = 0; i < static_cast<int>(sequence.size()); ++i) {
        // The entries are all created at the same spot; Arrange gives them their real positions at
        // the end.
        auto& object =
            ui_build::Placed(*parent, "level_" + std::to_string(i), {0.5f, 1.0f}, {0, 0}, {880, kEntryHeight});
        // Level ids are long (UUIDs): a small font keeps "index - id" on one line.
        auto& button = ui_build::AddButton(object, {}, ui_build::Hex("#FFFFFF"), ui_build::Hex("#292B38"), 28);
        auto& entry = object.AddComponent<LevelSelectionButton>();
        entry.button = &button;
        // The text is looked up by the child name "label". It has to be assigned before SetData,
        // which writes the caption only when description is already set.
        if (auto* label = object.Find("label")) entry.description = label->GetComponent<engine::ui::Text>();
        entry.SetData(i, sequence[i]);
        // Holds an ObjectPtr instead of a bare this, so a tap checks that both the page and its
        // screen still exist before a level is started.
        entry.OnClick([page = engine::scene::ObjectPtr<SettingsLevelSelectionPage>(this), i] {
            if (page && page->settingsScreen) page->settingsScreen->LoadLevel(i);
        });
        _entries.emplace_back(&entry);
    }
    // Needed here because OnEnable skips filtering while there are no entries; this gives the new
    // list its first layout and applies text already in the field.
    Filter(searchText ? searchText->GetText() : std::string());
}

void SettingsLevelSelectionPage::OnEnable() {
    SettingsPage::OnEnable();
    if (auto* field = searchText.Get())
        _searchListener = field->onValueChanged.AddListener([this](const std::string& text) { Filter(text); });
    // The field is not listened to while the page is hidden, so its present text is applied again
    // on return.
    if (!_entries.empty()) Filter(searchText ? searchText->GetText() : std::string());
}

void SettingsLevelSelectionPage::OnDisable() {
    // A listener number of 0 means none is attached. It is cleared below even if the field is
    // gone, so a later disable does not try to remove an old number.
    if (auto* field = searchText.Get(); field && _searchListener) field->onValueChanged.RemoveListener(_searchListener);
    _searchListener = 0;
    SettingsPage::OnDisable();
}

// The active flags are set first because Arrange reads them to decide which entries take up room.
// Both steps skip entries whose object no longer exists.
void SettingsLevelSelectionPage::Filter(const std::string& text) {
    for (auto& entry : _entries)
        if (auto* e = entry.Get()) e->GetSceneObject().SetActive(Matches(text, e->LevelId()));
    Arrange();
}

// The shown entries one under the other from the top; the content is as tall as they are.
void SettingsLevelSelectionPage::Arrange() {
    // y is the top edge of the next entry, measured downwards. With height 96 and spacing 14,
    // three shown entries have their centres at -48, -158 and -268, and the content becomes 330
    // tall, including the gap after the last one. With no match the height is 0.
    float y = 0;
    for (auto& entry : _entries) {
        auto* e = entry.Get();
        // Checks the entry's own flag, the one Filter sets, so the layout does not depend on
        // whether the parents are active.
        if (!e || !e->GetSceneObject().IsActiveSelf()) continue;
        e->GetSceneObject().GetTransform().SetAnchoredPosition({0, -(y + kEntryHeight / 2)});
        y += kEntryHeight + kEntrySpacing;
    }
    if (auto* parent = content.Get()) {
        auto& rect = parent->GetTransform();
        // Only the height changes; the authored width is read back and kept.
        rect.SetSizeDelta({rect.GetSizeDelta().x, y});
    }
}

// ---- SettingsScreen ----------------------------------------------------------------------------------

void SettingsScreen::Inject(Dependencies deps) {
    // The bundle is stored first because the next line takes the base class's service out of the
    // member, not out of the moved-from argument.
    _deps = std::move(deps);
    UIScreen::Inject(_deps.Get<foundation::ui_core::IUiService>());
}

void SettingsScreen::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIScreen::Deserialize(fields, ctx);
    settingsMainPage = RefObject(fields, "settingsMainPage", ctx);
    settingsAdsPreferencesPage = RefObject(fields, "settingsAdsPreferencesPage", ctx);
    settingsAboutPage = RefObject(fields, "settingsAboutPage", ctx);
    settingsLanguagePage = RefObject(fields, "settingsLanguagePage", ctx);
    settingsLevelSelectionPage = RefObject(fields, "settingsLevelSelectionPage", ctx);
    selectLevelButton = RefComponent<engine::ui::Button>(fields, "selectLevelButton", ctx);
    aboutButton = RefComponent<engine::ui::Button>(fields, "aboutButton", ctx);
    adsButton = RefComponent<engine::ui::Button>(fields, "adsButton", ctx);
    languagesButton = RefComponent<engine::ui::Button>(fields, "languagesButton", ctx);
    playTutorialButton = RefComponent<engine::ui::Button>(fields, "playTutorialButton", ctx);
    closeButton = RefComponent<engine::ui::Button>(fields, "closeButton", ctx);
}

void SettingsScreen::OnEnable() {
    UIScreen::OnEnable();
    _tutorialBinding.Bind(playTutorialButton.Get(), *this, [this] { PlayTutorial(); });
    // The page pointers are resolved at the tap, not at binding time, so a page that has gone away
    // by then is simply skipped.
    _aboutBinding.Bind(aboutButton.Get(), *this, [this] { Navigate(settingsMainPage.Get(), settingsAboutPage.Get()); });
    _adsBinding.Bind(adsButton.Get(), *this,
                     [this] { Navigate(settingsAboutPage.Get(), settingsAdsPreferencesPage.Get()); });
    _languagesBinding.Bind(languagesButton.Get(), *this,
                           [this] { Navigate(settingsMainPage.Get(), settingsLanguagePage.Get()); });
    _closeBinding.Bind(closeButton.Get(), *this, [this] {
        // A further tap while the screen is already hiding does not start a second hide.
        if (!IsHiding()) Hide(true);
    });
    // The testers' level picker exists only with the debug tools.
    const bool testers = _deps.Get<DebugTools>()->enabled;
    // Without the debug tools the button is hidden and left unbound. The flag is read at each
    // enabling, so the button follows its current value.
    if (auto* button = selectLevelButton.Get()) {
        button->GetSceneObject().SetActive(testers);
        if (testers) _selectLevelBinding.Bind(button, *this, [this] { OnSelectLevelButtonClick(); });
    }
}

void SettingsScreen::OnDisable() {
    _tutorialBinding.Unbind();
    _aboutBinding.Unbind();
    _adsBinding.Unbind();
    _languagesBinding.Unbind();
    _closeBinding.Unbind();
    _selectLevelBinding.Unbind();
    UIScreen::OnDisable();
}

// Hides the old page before showing the new one, so the two are not active together. The caller
// names the page being left; nothing here tracks which page is current.
void SettingsScreen::Navigate(engine::scene::SceneObject* from, engine::scene::SceneObject* to) {
    SetActive(from, false);
    SetActive(to, true);
}

void SettingsScreen::OnSelectLevelButtonClick() {
    // Checked again because this method is public and can be called without the button.
    if (!_deps.Get<DebugTools>()->enabled) return;
    Navigate(settingsMainPage.Get(), settingsLevelSelectionPage.Get());
}

// The latch is never reset, so a second tap on an entry cannot unload and enter gameplay again.
// The chosen index is stored before the state is entered, so that state can already read it.
void SettingsScreen::LoadLevel(int levelIndex) {
    if (_levelStarted) return;
    _levelStarted = true;
    _deps.Get<app::states::IScreenFlow>()->HideAllScreens(true);
    _deps.Get<levels::ILevelLoader>()->UnloadLevel();
    _deps.Get<app::save::User>()->SetLevelIndex(levelIndex);
    _deps.Get<app::states::AppStateMachine>()->Enter<app::states::GameplayState>();
}

// The latch is set before the task starts, so taps during its delay do not launch a second replay.
void SettingsScreen::PlayTutorial() {
    if (_tutorialStarted) return;
    _tutorialStarted = true;
    PlayTutorialAsync().Forget();
}

engine::tasks::Task<void> SettingsScreen::PlayTutorialAsync() {
    // The screen goes away on the way: the rest reads only these.
    auto user = _deps.Get<app::save::User>();
    // A service needed after the delay must be added to these locals, not read from _deps further
    // down.
    auto levelLoader = _deps.Get<levels::ILevelLoader>();
    auto tickableManager = _deps.Get<app::states::TickableManager>();
    auto screens = _deps.Get<app::states::IScreenFlow>();
    auto machine = _deps.Get<app::states::AppStateMachine>();
    auto banner = _deps.Get<app::ports::ads::IBannerAds>();
    // Only a default level's attempt time belongs to the level's stored time.
    const auto level = levelLoader->LevelInfo();
    // Has to run before UnloadLevel, while the loader still describes the level being left. A
    // stored time of 40 and an elapsed 25 become 65. With no level, or one of another type, the
    // stored time is untouched and the running count is reset.
    if (level && level->levelType == levels::LevelType::Default)
        user->SetLastPlayedLevelTimeSpent(user->LastPlayedLevelTimeSpent() + tickableManager->GetElapsedTime());
    else
        tickableManager->ResetElapsedTime();
    user->SetLastPlayedLevelTimeSpentTutorial(0);
    // Set before the gameplay state is entered, so the flag is in place for code that runs on
    // entry.
    user->SetIsTutorialFromSettings(true);
    screens->HideAllScreens(false);
    levelLoader->UnloadLevel();
    // The old level is unloaded before this pause and gameplay is entered after it. The screen may
    // be gone on resuming, so no member is used from here on.
    co_await engine::tasks::Delay(kTutorialDelay);
    machine->Enter<app::states::GameplayState>();
    screens->ShowScreen<keys::TutorialScreen>(true);
    banner->HideBanner();
}

void SettingsScreen::PlayTutorialAfterDeleteMyData() { _deps.Get<app::bootstrap::IAppRestart>()->Restart(); }

}  // namespace tessaline::screens
