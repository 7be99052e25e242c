/*
 * Builds one switch for each configured language code that matches an available locale, and
 * applies the language the player picks. A pick goes from the toggle's listener to OnSwitchChanged
 * and on to SetLanguage, which stores the code, applies it and fires LanguageToggleChanged. The
 * page listens to that same signal to turn off and recolour the other switches. Its coroutines
 * hold a weak reference to _showing, which lives from OnEnable to OnDisable, and stop after a wait
 * if that showing has ended.
 */
#include "screens/settings/settings_language_page.hpp"

#include <algorithm>
#include <cctype>

#include "app/config/config_providers.hpp"
#include "app/device/audio_service.hpp"
#include "app/device/localization_service.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "app/utils/string_extensions.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "screens/controls/template_refs.hpp"
#include "screens/controls/ui_build.hpp"

namespace tessaline::screens {

namespace {

using app::signals::GameplaySignal;

using app::utils::StringExtensions;

}  // namespace

void SettingsLanguagePage::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    SettingsPage::Deserialize(fields, ctx);
    transform = RefObject(fields, "transform", ctx);
    // A colour missing from the template leaves the member's existing value in place.
    if (fields.contains("selectedColor")) selectedColor = ui_build::Hex(fields.value("selectedColor", "").c_str());
    if (fields.contains("unselectedColor"))
        unselectedColor = ui_build::Hex(fields.value("unselectedColor", "").c_str());
}

void SettingsLanguagePage::OnEnable() {
    SettingsPage::OnEnable();
    _languageChanged = _deps.Get<engine::signals::SignalBus>()->Subscribe<GameplaySignal::LanguageToggleChanged>(
        [this](const GameplaySignal::LanguageToggleChanged& s) { OnLanguageToggleChanged(s.ShortLanguageName); });
    createdButtons.clear();
    // Only the lifetime of this token matters, not its value. Replacing it also expires the weak
    // references held by coroutines of an earlier showing.
    _showing = std::make_shared<int>(0);
    const auto codes = _deps.Get<app::config::GeneralSettingsConfigProvider>()->GetConfigInstance().GetLanguages();
    const std::string stored = _deps.Get<platform::storage::IKeyValueStore>()->GetString(app::device::kLocalKey, "");
    for (size_t i = 0; i < codes.size(); ++i) CreateSwitch(codes[i], static_cast<int>(i), _showing).Forget();
    if (stored.empty()) return;
    for (auto& created : createdButtons) {
        auto* button = created.Get();
        // The stored code may differ in case or be just a part of the switch's code: a stored "EN"
        // finds "en". The first match wins and ends the loop.
        if (!button || !StringExtensions::ContainsIgnoringCase(button->ShortLanguageName(), stored)) continue;
        if (auto* background = button->Background()) background->color = selectedColor;
        if (auto* toggle = button->Toggle()) {
            // Both branches lead to OnSwitchChanged with true: directly for a toggle that is
            // already on, through its change listener otherwise. A loosely matched code is thereby
            // replaced in the store by the switch's own code.
            if (toggle->IsOn())
                OnSwitchChanged(*button, true);
            else
                toggle->SetIsOn(true);
        }
        break;
    }
}

void SettingsLanguagePage::OnDisable() {
    _languageChanged.reset();
    // Dropped before the switches are destroyed, so a coroutine that resumes later finds its
    // showing over and adds nothing to the list.
    _showing.reset();
    for (auto& created : createdButtons)
        if (auto* button = created.Get()) button->GetSceneObject().Destroy();
    createdButtons.clear();
    SettingsPage::OnDisable();
}

engine::tasks::Task<void> SettingsLanguagePage::CreateSwitch(std::string code, int index, std::weak_ptr<int> showing) {
    const auto localization = _deps.Get<engine::localization::LocalizationSettings>();
    std::optional<engine::localization::Locale> locale;
    // The brackets keep a short code from matching inside a name: "en" alone would also be found
    // in "French (fr)", while "(en)" is not.
    for (const auto& l : localization->AvailableLocales())
        if (StringExtensions::ContainsIgnoringCase(l.displayName, "(" + code + ")")) {
            locale = l;
            break;
        }
    // A code without a locale gets no switch. Positions follow the index in the configured list,
    // so its slot stays empty.
    if (!locale || !transform) co_return;
    // The centre lies half a height below the top for index 0 and one height plus spacing lower
    // for each further index. With a height of 100 and a spacing of 20, index 2 would sit at -290.
    auto& object =
        ui_build::Placed(*transform.Get(), "language_" + locale->code, {0.5f, 1.0f},
                         {0, -(kSwitchHeight / 2 + index * (kSwitchHeight + kSwitchSpacing))}, {760, kSwitchHeight});
    auto& image = ui_build::AddImage(object, unselectedColor, 44);
    auto& toggle = object.AddComponent<engine::ui::Toggle>();
    toggle.targetGraphic = &image;
    auto& label =
        ui_build::AddText(ui_build::Stretched(object, "name"), locale->displayName, 54, ui_build::Hex("#292B38"), true);
    auto& mark = ui_build::Placed(object, "mark", {1.0f, 0.5f}, {-80, 0}, {80, 80});
    ui_build::AddImage(mark, ui_build::Hex("#66C773"), 40);
    ui_build::AddText(ui_build::Stretched(mark, "check"), "\u2713", 48, ui_build::Hex("#FFFFFF"), true);
    mark.SetActive(false);
    toggle.graphic = &mark;
    auto& button = object.AddComponent<SettingsLanguageButton>();
    button.name = &label;
    button.button = &toggle;
    button.background = &image;
    // The wait below can outlast the switch, so it is held by a pointer that can be tested
    // afterwards; the plain reference could dangle.
    engine::scene::ObjectPtr<SettingsLanguageButton> created = &button;

    // The locale's code is the key in the default table. An empty result falls back to the
    // locale's display name below.
    std::string text = co_await localization->GetLocalizedStringAsync(localization->DefaultTable(), locale->code);
    // The showing, not the page: it ends at OnDisable, which destroys the switches made for it.
    if (showing.expired() || !created) co_return;
    // Switches are added as their lookups finish, so the order of this list need not match the
    // order on screen.
    createdButtons.push_back(created);
    created->Initialize({text.empty() ? locale->displayName : text, locale->code, true}, *this);
}

void SettingsLanguagePage::OnSwitchChanged(SettingsLanguageButton& button, bool state) {
    const std::string current = _deps.Get<platform::storage::IKeyValueStore>()->GetString(app::device::kLocalKey, "");
    if (state) {
        _deps.Get<app::device::IAudioService>()->PlaySfx(
            app::device::AudioClipReference{"Audio/Sfx Pack", "UI/Toggle"});
        // Picking the language already in use plays the sound but does not store, apply or report
        // it again.
        if (current != button.ShortLanguageName()) SetLanguage(button.ShortLanguageName(), _showing).Forget();
    } else if (current == button.ShortLanguageName()) {
        // The current language cannot be switched off, so its toggle goes back on. That calls this
        // method again with true, where the codes are equal and no language change follows.
        if (auto* toggle = button.Toggle()) toggle->SetIsOn(true);
    }
}

engine::tasks::Task<void> SettingsLanguagePage::SetLanguage(std::string code, std::weak_ptr<int> life) {
    auto localization = _deps.Get<engine::localization::LocalizationSettings>();
    co_await localization->InitializationOperation();
    // The showing, not the page: a language picked before the page was hidden is not applied after it.
    if (life.expired()) co_return;
    // Stored first, because SetLanguage is given no code and the analytics call reads the code
    // back from the store.
    _deps.Get<platform::storage::IKeyValueStore>()->SetString(app::device::kLocalKey, code);
    _deps.Get<app::device::ILocalizationService>()->SetLanguage().Forget();
    _deps.Get<app::ports::analytics::IAnalytics>()->g_settings_locale(
        {_deps.Get<platform::storage::IKeyValueStore>()->GetString(app::device::kLocalKey, ""),
         _deps.Get<platform::storage::IKeyValueStore>()->GetString("DictionaryLocal", "")});
    // Fired last, so listeners that read the store find the new code there.
    _deps.Get<engine::signals::SignalBus>()->Fire(GameplaySignal::LanguageToggleChanged{code});
}

void SettingsLanguagePage::OnLanguageToggleChanged(const std::string& code) {
    for (auto& created : createdButtons) {
        auto* button = created.Get();
        if (!button || button->ShortLanguageName() == code) continue;
        // Changed without notifying, since a normal change would run OnSwitchChanged for every
        // switch turned off here.
        if (auto* toggle = button->Toggle()) toggle->SetIsOnWithoutNotify(false);
        if (auto* background = button->Background()) background->color = unselectedColor;
    }
    for (auto& created : createdButtons)
        if (auto* button = created.Get(); button && button->ShortLanguageName() == code)
            if (auto* background = button->Background()) background->color = selectedColor;
}

// ---- SettingsLanguageButton --------------------------------------------------------------------------

void SettingsLanguageButton::Initialize(const InitializeLanguageButtonViewData& data, SettingsLanguagePage& page) {
    _data = data;
    shortLanguageName = data.ShortLanguage;
    if (auto* label = name.Get()) label->SetText(data.Language);
    auto* toggle = button.Get();
    if (!toggle) return;
    toggle->GetSceneObject().SetActive(data.ButtonEnable);
    // Removing the earlier listener keeps a repeated Initialize from reporting each change twice.
    if (_listener) toggle->onValueChanged.RemoveListener(_listener);
    engine::scene::ObjectPtr<SettingsLanguagePage> owner = &page;
    _listener = toggle->onValueChanged.AddListener([this, owner, life = std::weak_ptr<int>(GetLifeToken())](bool on) {
        // A listener, not an await: an earlier listener of the same change may destroy the switch.
        if (life.expired()) return;
        if (auto* p = owner.Get()) p->OnSwitchChanged(*this, on);
    });
}

void SettingsLanguageButton::OnDisable() {
    if (auto* toggle = button.Get(); toggle && _listener) toggle->onValueChanged.RemoveListener(_listener);
    // Zero means that no listener is registered, which is what both this method and Initialize
    // test before removing one.
    _listener = 0;
}

}  // namespace tessaline::screens
