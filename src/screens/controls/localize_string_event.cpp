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
    if (!key.empty()) return;
    if (auto* text = GetSceneObject().GetComponent<engine::ui::Text>()) key = text->GetText();
}

void LocalizeStringEvent::OnEnable() {
    if (auto* settings = engine::localization::LocalizationSettings::Instance())
        _localeChanged = settings->SubscribeSelectedLocaleChanged([this](const auto&) { RefreshString(); });
    RefreshString();
}

void LocalizeStringEvent::OnDisable() { _localeChanged.reset(); }

void LocalizeStringEvent::SetEntry(std::string newKey, std::string newTable) {
    key = std::move(newKey);
    table = std::move(newTable);
    RefreshString();
}

void LocalizeStringEvent::RefreshString() {
    if (key.empty()) return;
    [](engine::scene::ObjectPtr<engine::ui::Text> label, std::string k, std::string t,
       std::weak_ptr<int> life) -> engine::tasks::Task<void> {
        std::string text;
        auto* settings = engine::localization::LocalizationSettings::Instance();
        if (settings && (t.empty() || settings->HasTable(t))) {
            try {
                text = co_await settings->GetLocalizedStringAsync(t.empty() ? settings->DefaultTable() : t, k);
            } catch (const std::exception&) {
                text.clear();
            }
        }
        if (life.expired()) co_return;
        if (auto* target = label.Get()) target->SetText(text.empty() ? k : text);
    }(GetSceneObject().GetComponent<engine::ui::Text>(), key, table, GetLifeToken())
                                       .Forget();
}

}  // namespace tessaline::screens
