#pragma once
// The language page of the settings: one switch per locale code of the remote list
// (`general_settings.localization_enable`) that an available locale names in its display name as "(code)",
// labelled with the language's own name (the text under the code). The switch of the stored choice ("Local",
// matched as a part of the code, ignoring case) is on. Switching another one on stores its code, selects its
// locale, reports "g_settings_locale" and fires GameplaySignal.LanguageToggleChanged with the code; the other
// switches go off. The current language cannot be switched off. The switches are made anew at every showing;
// hiding the page drops them and any creation still under way. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/config_providers_fwd.hpp"
#include "engine/di/injected.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/math_types.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/subscription.hpp"
#include "engine/tasks/task.hpp"
#include "screens/settings/settings_screen.hpp"

namespace tessaline::engine::localization {
class LocalizationSettings;
}
namespace tessaline::engine::ui {
class Image;
class Toggle;
}  // namespace tessaline::engine::ui
namespace tessaline::platform::storage {
class IKeyValueStore;
}
namespace tessaline::app::device {
class ILocalizationService;
}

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

    using Dependencies =
        engine::di::Injected<engine::signals::SignalBus, app::ports::analytics::IAnalytics,
                             app::device::ILocalizationService, app::config::GeneralSettingsConfigProvider,
                             app::device::IAudioService, platform::storage::IKeyValueStore,
                             engine::localization::LocalizationSettings>;
    void Inject(Dependencies deps) { _deps = std::move(deps); }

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

    Dependencies _deps;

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
