#pragma once
// The language page of the settings: one switch per locale code of the remote list
// (`general_settings.localization_enable`) that an available locale names in its display name as "(code)",
// labelled with the language's own name (the text under the code). The switch of the stored choice ("Local",
// matched as a part of the code, ignoring case) is on. Switching another one on stores its code, selects its
// locale, reports "g_settings_locale" and fires GameplaySignal.LanguageToggleChanged with the code; the other
// switches go off. The current language cannot be switched off. The switches are made anew at every showing;
// hiding the page drops them and any creation still under way. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "app/config/config_providers.hpp"
#include "app/device/audio_service.hpp"
#include "app/device/localization_service.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "engine/di/deps.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/math_types.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "screens/settings/settings_screen.hpp"

namespace tessaline::screens {

class SettingsLanguageButton;

struct InitializeLanguageButtonViewData {
    std::string Language;       // the display name
    std::string ShortLanguage;  // the locale code
    bool ButtonEnable = true;
};

class SettingsLanguagePage final : public SettingsPage {
public:
    static constexpr float kSwitchHeight = 150.0f;
    static constexpr float kSwitchSpacing = 24.0f;

    using Dependencies = engine::di::Deps<engine::signals::SignalBus, app::ports::analytics::IAnalytics,
                                          app::device::ILocalizationService, app::config::GeneralSettingsConfigProvider,
                                          app::device::IAudioService, platform::storage::IKeyValueStore,
                                          engine::localization::LocalizationSettings>;
    void Inject(std::shared_ptr<engine::signals::SignalBus> signalBus,
                std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                std::shared_ptr<app::device::ILocalizationService> localizationService,
                std::shared_ptr<app::config::GeneralSettingsConfigProvider> generalSettingsConfigProvider,
                std::shared_ptr<app::device::IAudioService> audioService,
                std::shared_ptr<platform::storage::IKeyValueStore> store,
                std::shared_ptr<engine::localization::LocalizationSettings> localization);

    // Authored: {"transform": path of the switch container, "selectedColor": "#RRGGBB",
    // "unselectedColor": "#RRGGBB"} besides the page's back control.
    engine::scene::ObjectPtr<engine::scene::SceneObject> transform;
    engine::scene::Color selectedColor{1, 1, 1, 1}, unselectedColor{1, 1, 1, 1};
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    const std::vector<engine::scene::ObjectPtr<SettingsLanguageButton>>& CreatedButtons() const {
        return createdButtons;
    }

    // The switch's change handler (also run by a tap on the switch).
    void OnSwitchChanged(SettingsLanguageButton& button, bool state);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::tasks::Task<void> CreateSwitch(std::string code, int index, std::weak_ptr<int> showing);
    engine::tasks::Task<void> SetLanguage(std::string code, std::weak_ptr<int> life);
    void OnLanguageToggleChanged(const std::string& code);

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::ports::analytics::IAnalytics> _analytics;
    std::shared_ptr<app::device::ILocalizationService> _localizationService;
    std::shared_ptr<app::config::GeneralSettingsConfigProvider> _generalSettingsConfigProvider;
    std::shared_ptr<app::device::IAudioService> _audioService;
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<engine::localization::LocalizationSettings> _localization;

    std::vector<engine::scene::ObjectPtr<SettingsLanguageButton>> createdButtons;
    std::optional<engine::signals::Subscription> _languageChanged;
    // Lives for one showing: a creation that outlives it makes nothing.
    std::shared_ptr<int> _showing;
};

class SettingsLanguageButton final : public engine::scene::Component {
public:
    engine::scene::ObjectPtr<engine::ui::Text> name;
    engine::scene::ObjectPtr<engine::ui::Toggle> button;
    engine::scene::ObjectPtr<engine::ui::Image> background;

    void Initialize(const InitializeLanguageButtonViewData& data, SettingsLanguagePage& page);
    const std::string& ShortLanguageName() const { return shortLanguageName; }
    engine::ui::Toggle* Toggle() const { return button.Get(); }
    engine::ui::Image* Background() const { return background.Get(); }

protected:
    void OnDisable() override;

private:
    std::string shortLanguageName;
    InitializeLanguageButtonViewData _data;
    int _listener = 0;
};

}  // namespace tessaline::screens
