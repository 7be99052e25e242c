/*
 * Keeps a Text in step with the selected locale. Enabling, a locale change, SetEntry and
 * SetArgument all end in RefreshString, which starts a lookup without waiting and writes the label
 * when it is done. Lookups can overlap, so each takes a number from a shared counter and checks it
 * before writing.
 */
#include "screens/controls/localize_string_event.hpp"

#include <nlohmann/json.hpp>

#include "engine/localization/localization_settings.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/text.hpp"
#include "screens/controls/localized_text.hpp"

namespace tessaline::screens {

void LocalizeStringEvent::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext&) {
    key = fields.value("key", std::string());
    table = fields.value("table", std::string());
}

void LocalizeStringEvent::Awake() {
    // While key is empty RefreshString writes nothing, so this component has not yet replaced the
    // authored text that is read here.
    if (!key.empty()) return;
    if (auto* text = GetSceneObject().GetComponent<engine::ui::Text>()) key = text->GetText();
}

void LocalizeStringEvent::OnEnable() {
    if (auto* settings = engine::localization::LocalizationSettings::Instance())
        _localeChanged = settings->SubscribeSelectedLocaleChanged([this](const auto&) { RefreshString(); });
    // Also catches up with a locale change made while the component was disabled and had no
    // subscription.
    RefreshString();
}

void LocalizeStringEvent::OnDisable() { _localeChanged.reset(); }

void LocalizeStringEvent::SetEntry(std::string newKey, std::string newTable) {
    key = std::move(newKey);
    table = std::move(newTable);
    RefreshString();
}

void LocalizeStringEvent::SetArgument(std::string value) {
    _argument = std::move(value);
    RefreshString();
}

void LocalizeStringEvent::RefreshString() {
    if (key.empty()) return;
    // Two quick calls take 1 and 2; if the first lookup ends last, it finds 2 in the counter and
    // leaves the label alone.
    const int generation = ++*_generation;
    // The lambda captures nothing: parameters are kept in the coroutine's frame, while captures
    // would die with the temporary lambda at the first suspension.
    [](engine::scene::ObjectPtr<engine::ui::Text> label, std::string k, std::string t,
       std::optional<std::string> argument, std::weak_ptr<int> current, int generation) -> engine::tasks::Task<void> {
        std::string text;
        auto* settings = engine::localization::LocalizationSettings::Instance();
        if (settings && (t.empty() || settings->HasTable(t))) {
            try {
                text = co_await settings->GetLocalizedStringAsync(t.empty() ? settings->DefaultTable() : t, k);
            } catch (const std::exception&) {
                text.clear();
            }
        }
        // The counter goes with the component: an orphaned or superseded lookup sets nothing.
        const auto latest = current.lock();
        if (!latest || *latest != generation) co_return;
        // An unknown table, a failed lookup and an empty entry all arrive here as empty text.
        if (text.empty()) text = k;
        if (argument) text = FormatArg(std::move(text), *argument);
        if (auto* target = label.Get()) target->SetText(text);
    }(GetSceneObject().GetComponent<engine::ui::Text>(), key, table, _argument, _generation, generation)
                                                                                               .Forget();
}

}  // namespace tessaline::screens
