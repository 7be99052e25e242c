#include "screens/settings/settings_screen.hpp"

#include "app/save/user.hpp"
#include "screens/dialogs/notice_dialogs.hpp"

#include "app/states/level_play_states.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/tasks/scheduler.hpp"
#include "screens/controls/template_refs.hpp"
#include "screens/controls/ui_build.hpp"

namespace tessaline::screens {

namespace keys = app::content::screen_keys;

namespace {
void SetActive(engine::scene::SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}
}  // namespace

// ---- SettingsPage ------------------------------------------------------------------------------------

void SettingsPage::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    backButton = RefComponent<engine::ui::Button>(fields, "backButton", ctx);
    previousView = RefObject(fields, "previousView", ctx);
}

void SettingsPage::OnEnable() {
    _backBinding.Bind(backButton.Get(), *this, [this] { OnBackButtonClick(); });
}

void SettingsPage::OnDisable() { _backBinding.Unbind(); }

void SettingsPage::OnBackButtonClick() {
    auto previous = previousView;
    GetSceneObject().SetActive(false);
    SetActive(previous.Get(), true);
}

// ---- SettingsMainPage --------------------------------------------------------------------------------

void SettingsMainPage::Inject(std::shared_ptr<engine::signals::SignalBus> signalBus,
                              std::shared_ptr<app::config::GeneralSettingsConfigProvider> generalSettingsConfigProvider,
                              std::shared_ptr<app::config::ContactUsConfigProvider> contactUsConfigProvider,
                              std::shared_ptr<app::device::IAudioService> audioService,
                              std::shared_ptr<app::device::IHapticService> hapticService,
                              std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                              std::shared_ptr<app::save::User> user,
                              std::shared_ptr<app::config::HapticConfigProvider> hapticConfigProvider) {
    _signalBus = std::move(signalBus);
    _generalSettingsConfigProvider = std::move(generalSettingsConfigProvider);
    _contactUsConfigProvider = std::move(contactUsConfigProvider);
    _audioService = std::move(audioService);
    _hapticService = std::move(hapticService);
    _analytics = std::move(analytics);
    _user = std::move(user);
    _hapticConfigProvider = std::move(hapticConfigProvider);
}

void SettingsMainPage::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    languageButtonView = RefObject(fields, "languageButtonView", ctx);
    contactUsPanel = RefObject(fields, "contactUsPanel", ctx);
    soundToggle = RefComponent<SoundToggle>(fields, "soundToggle", ctx);
    hapticToggle = RefComponent<HapticToggle>(fields, "hapticToggle", ctx);
    for (auto& object : RefObjects(fields, "settingsTransforms", ctx)) settingsTransforms.push_back(object);
}

void SettingsMainPage::OnEnable() {
    if (!_user) return;
    for (ToggleButton* toggle :
         {static_cast<ToggleButton*>(soundToggle.Get()), static_cast<ToggleButton*>(hapticToggle.Get())})
        if (toggle) toggle->Initialize(_audioService, _hapticService, _analytics, _user, _signalBus);
    if (!_hapticConfigProvider->GetConfigInstance().Enable() && !_shifted) {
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
    SetActive(languageButtonView.Get(), !_generalSettingsConfigProvider->GetConfigInstance().GetLanguages().empty());
    SetActive(contactUsPanel.Get(), _contactUsConfigProvider->GetConfigInstance().Enable());
}

// ---- SettingsAboutPage -------------------------------------------------------------------------------

void SettingsAboutPage::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    SettingsPage::Deserialize(fields, ctx);
    privacyPolicyButton = RefComponent<engine::ui::Button>(fields, "privacyPolicyButton", ctx);
    termsOfUseButton = RefComponent<engine::ui::Button>(fields, "termsOfUseButton", ctx);
}

void SettingsAboutPage::OnEnable() {
    SettingsPage::OnEnable();
    _privacyBinding.Bind(privacyPolicyButton.Get(), *this,
                         [this] { OpenLinkOrTell(_urlOpener, _screens, PrivacyPolicy).Forget(); });
    _termsBinding.Bind(termsOfUseButton.Get(), *this,
                       [this] { OpenLinkOrTell(_urlOpener, _screens, TermsOfUse).Forget(); });
}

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
    engine::tasks::Task<void> read = service->Initialize({});
    co_await read;
    if (auto* shown = label.Get(); shown && shown->GetSceneObject().IsActiveInHierarchy())
        ShowPersonalization(shown, service->IsEnabled());
}
}  // namespace

void SettingsAdsPreferencesPage::OnEnable() {
    ShowPersonalization(localizeString.Get(), _adsIdentifierService->IsEnabled());
    RefreshPersonalization(_adsIdentifierService, localizeString).Forget();
    if (auto* description = adsPreferencesDescriptionText.Get()) description->SetEntry(AdsPrefsChangeAndroidKey);
    SettingsPage::OnEnable();
}

// ---- the level picker --------------------------------------------------------------------------------

void LevelSelectionButton::SetData(int levelIndex, std::string levelId) {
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
    for (auto at = text.find(zeroWidthSpace); at != std::string::npos; at = text.find(zeroWidthSpace, at))
        text.erase(at, zeroWidthSpace.size());
    return text.empty() || levelId.find(text) != std::string::npos;
}

void SettingsLevelSelectionPage::Start() {
    auto* parent = content.Get();
    if (!parent || !_soLevels || !_levelSequenceConfigProvider) return;
    _entries.clear();
    const auto sequence = _soLevels->GetDefaultLevelSequence(_levelSequenceConfigProvider->GetConfigInstance());
    for (int i = 0; i < static_cast<int>(sequence.size()); ++i) {
        auto& object =
            ui_build::Placed(*parent, "level_" + std::to_string(i), {0.5f, 1.0f}, {0, 0}, {880, kEntryHeight});
        // Level ids are long (UUIDs): a small font keeps "index - id" on one line.
        auto& button = ui_build::AddButton(object, {}, ui_build::Hex("#FFFFFF"), ui_build::Hex("#292B38"), 28);
        auto& entry = object.AddComponent<LevelSelectionButton>();
        entry.button = &button;
        if (auto* label = object.Find("label")) entry.description = label->GetComponent<engine::ui::Text>();
        entry.SetData(i, sequence[i]);
        entry.OnClick([page = engine::scene::ObjectPtr<SettingsLevelSelectionPage>(this), i] {
            if (page && page->settingsScreen) page->settingsScreen->LoadLevel(i);
        });
        _entries.emplace_back(&entry);
    }
    Filter(searchText ? searchText->GetText() : std::string());
}

void SettingsLevelSelectionPage::OnEnable() {
    SettingsPage::OnEnable();
    if (auto* field = searchText.Get())
        _searchListener = field->onValueChanged.AddListener([this](const std::string& text) { Filter(text); });
    if (!_entries.empty()) Filter(searchText ? searchText->GetText() : std::string());
}

void SettingsLevelSelectionPage::OnDisable() {
    if (auto* field = searchText.Get(); field && _searchListener) field->onValueChanged.RemoveListener(_searchListener);
    _searchListener = 0;
    SettingsPage::OnDisable();
}

void SettingsLevelSelectionPage::Filter(const std::string& text) {
    for (auto& entry : _entries)
        if (auto* e = entry.Get()) e->GetSceneObject().SetActive(Matches(text, e->LevelId()));
    Arrange();
}

// The shown entries one under the other from the top; the content is as tall as they are.
void SettingsLevelSelectionPage::Arrange() {
    float y = 0;
    for (auto& entry : _entries) {
        auto* e = entry.Get();
        if (!e || !e->GetSceneObject().IsActiveSelf()) continue;
        e->GetSceneObject().GetTransform().SetAnchoredPosition({0, -(y + kEntryHeight / 2)});
        y += kEntryHeight + kEntrySpacing;
    }
    if (auto* parent = content.Get()) {
        auto& rect = parent->GetTransform();
        rect.SetSizeDelta({rect.GetSizeDelta().x, y});
    }
}

// ---- SettingsScreen ----------------------------------------------------------------------------------

void SettingsScreen::Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                            std::shared_ptr<app::save::User> user, std::shared_ptr<levels::ILevelLoader> levelLoader,
                            std::shared_ptr<app::states::AppStateMachine> appStateMachine,
                            std::shared_ptr<app::states::TickableManager> tickableManager,
                            std::shared_ptr<app::states::IScreenFlow> screenFlow,
                            std::shared_ptr<app::bootstrap::IAppRestart> restart,
                            std::shared_ptr<app::ports::ads::IBannerAds> banner,
                            std::shared_ptr<DebugTools> debugTools) {
    UIScreen::Inject(std::move(uiService));
    _user = std::move(user);
    _levelLoader = std::move(levelLoader);
    _appStateMachine = std::move(appStateMachine);
    _tickableManager = std::move(tickableManager);
    _screenFlow = std::move(screenFlow);
    _restart = std::move(restart);
    _banner = std::move(banner);
    _debugTools = std::move(debugTools);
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
    _aboutBinding.Bind(aboutButton.Get(), *this, [this] { Navigate(settingsMainPage.Get(), settingsAboutPage.Get()); });
    _adsBinding.Bind(adsButton.Get(), *this,
                     [this] { Navigate(settingsAboutPage.Get(), settingsAdsPreferencesPage.Get()); });
    _languagesBinding.Bind(languagesButton.Get(), *this,
                           [this] { Navigate(settingsMainPage.Get(), settingsLanguagePage.Get()); });
    _closeBinding.Bind(closeButton.Get(), *this, [this] {
        if (!IsHiding()) Hide(true);
    });
    // The testers' level picker exists only with the debug tools.
    const bool testers = _debugTools->enabled;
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

void SettingsScreen::Navigate(engine::scene::SceneObject* from, engine::scene::SceneObject* to) {
    SetActive(from, false);
    SetActive(to, true);
}

void SettingsScreen::OnSelectLevelButtonClick() {
    if (!_debugTools->enabled) return;
    Navigate(settingsMainPage.Get(), settingsLevelSelectionPage.Get());
}

void SettingsScreen::LoadLevel(int levelIndex) {
    if (_levelStarted) return;
    _levelStarted = true;
    _screenFlow->HideAllScreens(true);
    _levelLoader->UnloadLevel();
    _user->SetLevelIndex(levelIndex);
    _appStateMachine->Enter<app::states::GameplayState>();
}

void SettingsScreen::PlayTutorial() {
    if (_tutorialStarted) return;
    _tutorialStarted = true;
    PlayTutorialAsync().Forget();
}

engine::tasks::Task<void> SettingsScreen::PlayTutorialAsync() {
    // The screen goes away on the way: the rest reads only these.
    auto user = _user;
    auto levelLoader = _levelLoader;
    auto tickableManager = _tickableManager;
    auto screens = _screenFlow;
    auto machine = _appStateMachine;
    auto banner = _banner;
    // Only a default level's attempt time belongs to the level's stored time.
    const auto level = levelLoader->LevelInfo();
    if (level && level->levelType == levels::LevelType::Default)
        user->SetLastPlayedLevelTimeSpent(user->LastPlayedLevelTimeSpent() + tickableManager->GetElapsedTime());
    else
        tickableManager->ResetElapsedTime();
    user->SetLastPlayedLevelTimeSpentTutorial(0);
    user->SetIsTutorialFromSettings(true);
    screens->HideAllScreens(false);
    levelLoader->UnloadLevel();
    co_await engine::tasks::Delay(kTutorialDelay);
    machine->Enter<app::states::GameplayState>();
    screens->ShowScreen<keys::TutorialScreen>(true);
    banner->HideBanner();
}

void SettingsScreen::PlayTutorialAfterDeleteMyData() {
    if (_restart) _restart->Restart();
}

}  // namespace tessaline::screens
