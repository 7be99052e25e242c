#pragma once
// The settings screen, opened from the main menu and from the pause popup: pages that replace one another
// inside it (each navigation hides one page object and shows another):
//   main page       the sound and vibration switches, the language entry (only with a remote language
//                   list), the contact-us panel (only with the remote section on); without the remote haptic
//                   section the vibration switch is hidden and the rows below it move up kHiddenSwitchShift;
//   language page   SettingsLanguagePage;
//   about page      the terms-of-use and privacy-policy pages (opened by the desktop), the ads-preferences
//                   entry and the delete-my-data panel;
//   ads-preferences whether ads personalisation is on, and what it means;
//   level picker    the testers' list of the default levels (its entry on the main page exists only with the
//                   debug tools).
// Each page's back control shows its `previousView`. PlayTutorial replays the first-time tutorial;
// PlayTutorialAfterDeleteMyData restarts the game in-process. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/config/config_providers_fwd.hpp"
#include "app/content/screen_keys.hpp"
#include "app/save/user_fwd.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/injected.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"
#include "foundation/ui_core/ui_screen.hpp"
#include "screens/controls/button_binding.hpp"

namespace tessaline::engine::signals {
class SignalBus;
}
namespace tessaline::engine::ui {
class Button;
class InputField;
class Text;
}  // namespace tessaline::engine::ui
namespace tessaline::foundation::ui_core {
class IUiService;
}
namespace tessaline::platform::os {
class IUrlOpener;
}
namespace tessaline::configs {
class SOLevels;
}
namespace tessaline::levels {
class ILevelLoader;
}
namespace tessaline::app::bootstrap {
class IAppRestart;
}
namespace tessaline::app::device {
class IAudioService;
class IHapticService;
}  // namespace tessaline::app::device
namespace tessaline::app::ports::ads {
class AdsIdentifierService;
class IBannerAds;
}  // namespace tessaline::app::ports::ads
namespace tessaline::app::ports::analytics {
class IAnalytics;
}
namespace tessaline::app::states {
class AppStateMachine;
class IScreenFlow;
class TickableManager;
}  // namespace tessaline::app::states

namespace tessaline::screens {

struct DebugTools;
class LocalizeStringEvent;
class SoundToggle;
class HapticToggle;

// A page with a back control that returns to `previousView`.
class SettingsPage : public engine::scene::Component {
public:
    // Authored: {"backButton": path, "previousView": path}.
    engine::scene::ObjectPtr<engine::ui::Button> backButton;
    engine::scene::ObjectPtr<engine::scene::SceneObject> previousView;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
    void OnBackButtonClick();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ButtonBinding _backBinding;
};

class SettingsMainPage final : public engine::scene::Component {
public:
    static constexpr float kHiddenSwitchShift = 191.0f;

    using Dependencies = engine::di::Injected<engine::signals::SignalBus, app::config::GeneralSettingsConfigProvider,
                                              app::config::ContactUsConfigProvider, app::device::IAudioService,
                                              app::device::IHapticService, app::ports::analytics::IAnalytics,
                                              app::save::User, app::config::HapticConfigProvider>;
    void Inject(Dependencies deps) { _deps = std::move(deps); }

    engine::scene::ObjectPtr<engine::scene::SceneObject> languageButtonView, contactUsPanel;
    engine::scene::ObjectPtr<SoundToggle> soundToggle;
    engine::scene::ObjectPtr<HapticToggle> hapticToggle;
    std::vector<engine::scene::ObjectPtr<engine::scene::SceneObject>> settingsTransforms;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;

private:
    Dependencies _deps;
    bool _shifted = false;
};

class SettingsAboutPage final : public SettingsPage {
public:
    static constexpr const char* TermsOfUse = "https://tessaline.example/terms";
    static constexpr const char* PrivacyPolicy = "https://tessaline.example/privacy";

    using Dependencies = engine::di::Deps<platform::os::IUrlOpener, foundation::ui_core::IUiService>;
    void Inject(std::shared_ptr<platform::os::IUrlOpener> urlOpener,
                std::shared_ptr<foundation::ui_core::IUiService> screens) {
        _urlOpener = std::move(urlOpener);
        _screens = std::move(screens);
    }

    engine::scene::ObjectPtr<engine::ui::Button> privacyPolicyButton, termsOfUseButton;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<platform::os::IUrlOpener> _urlOpener;
    std::shared_ptr<foundation::ui_core::IUiService> _screens;
    ButtonBinding _privacyBinding, _termsBinding;
};

class SettingsAdsPreferencesPage final : public SettingsPage {
public:
    static constexpr const char* AdsPrefsChangeAndroidKey = "Description.AdsPersB_Android";
    static constexpr const char* kTable = "WordDatabase";

    using Dependencies = engine::di::Deps<app::ports::ads::AdsIdentifierService>;
    void Inject(std::shared_ptr<app::ports::ads::AdsIdentifierService> adsIdentifierService) {
        _adsIdentifierService = std::move(adsIdentifierService);
    }

    engine::scene::ObjectPtr<LocalizeStringEvent> localizeString;
    engine::scene::ObjectPtr<LocalizeStringEvent> adsPreferencesDescriptionText;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;

private:
    std::shared_ptr<app::ports::ads::AdsIdentifierService> _adsIdentifierService;
};

class SettingsScreen;

// One entry of the level picker: "index - id"; a tap runs the connected callback.
class LevelSelectionButton final : public engine::scene::Component {
public:
    engine::scene::ObjectPtr<engine::ui::Text> description;
    engine::scene::ObjectPtr<engine::ui::Button> button;
    const std::string& LevelId() const { return _levelId; }
    int LevelIndex() const { return _levelIndex; }
    void SetData(int levelIndex, std::string levelId);
    void OnClick(std::function<void()> callback);

private:
    std::string _levelId;
    int _levelIndex = 0;
    ButtonBinding _binding;
};

// The testers' level picker: one entry per level of the default order (built when the page first starts),
// filtered while the page is shown by the search text; an entry starts its level (SettingsScreen::LoadLevel).
class SettingsLevelSelectionPage final : public SettingsPage {
public:
    static constexpr float kEntryHeight = 96.0f;
    static constexpr float kEntrySpacing = 14.0f;

    using Dependencies = engine::di::Deps<configs::SOLevels, app::config::LevelSequenceConfigProvider>;
    void Inject(std::shared_ptr<configs::SOLevels> soLevels,
                std::shared_ptr<app::config::LevelSequenceConfigProvider> levelSequenceConfigProvider) {
        _soLevels = std::move(soLevels);
        _levelSequenceConfigProvider = std::move(levelSequenceConfigProvider);
    }

    // Authored: {"content": path, "searchText": path, "settingsScreen": path} besides the back control.
    engine::scene::ObjectPtr<engine::scene::SceneObject> content;
    engine::scene::ObjectPtr<engine::ui::InputField> searchText;
    engine::scene::ObjectPtr<SettingsScreen> settingsScreen;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    // Zero-width spaces (U+200B) removed, an empty filter keeps every level; otherwise the level id must
    // contain the filter (case-sensitive).
    static bool Matches(const std::string& filter, const std::string& levelId);
    // Shows the entries that match, one under the other.
    void Filter(const std::string& text);
    const std::vector<engine::scene::ObjectPtr<LevelSelectionButton>>& Entries() const { return _entries; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Arrange();

    std::shared_ptr<configs::SOLevels> _soLevels;
    std::shared_ptr<app::config::LevelSequenceConfigProvider> _levelSequenceConfigProvider;
    std::vector<engine::scene::ObjectPtr<LevelSelectionButton>> _entries;
    int _searchListener = 0;
};

class SettingsScreen final : public foundation::ui_core::UIScreen {
public:
    using Key = app::content::screen_keys::SettingsScreen;
    static constexpr int kTutorialDelay = 10;

    // Opened from the pause popup, it shows above it.
    bool OpensAboveDialogs() const override { return true; }

    using Dependencies =
        engine::di::Injected<foundation::ui_core::IUiService, app::save::User, levels::ILevelLoader,
                             app::states::AppStateMachine, app::states::TickableManager, app::states::IScreenFlow,
                             app::bootstrap::IAppRestart, app::ports::ads::IBannerAds, DebugTools>;
    void Inject(Dependencies deps);

    engine::scene::ObjectPtr<engine::scene::SceneObject> settingsMainPage, settingsAdsPreferencesPage,
        settingsAboutPage, settingsLanguagePage, settingsLevelSelectionPage;
    engine::scene::ObjectPtr<engine::ui::Button> aboutButton, adsButton, languagesButton, playTutorialButton,
        closeButton, selectLevelButton;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    void PlayTutorial();
    void PlayTutorialAfterDeleteMyData();
    // Starts the default level at that index (the level picker).
    void LoadLevel(int levelIndex);
    // Opens the level picker (only with the debug tools).
    void OnSelectLevelButtonClick();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::tasks::Task<void> PlayTutorialAsync();
    void Navigate(engine::scene::SceneObject* from, engine::scene::SceneObject* to);

    Dependencies _deps;
    ButtonBinding _aboutBinding, _adsBinding, _languagesBinding, _tutorialBinding, _closeBinding, _selectLevelBinding;
    bool _tutorialStarted = false;
    bool _levelStarted = false;
};

}  // namespace tessaline::screens
