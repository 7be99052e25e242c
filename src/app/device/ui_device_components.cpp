/*
 * Hooks the two button components up to click events: the sound component is handed its button by
 * the base's Start, the haptic one finds its own there.
 */
#include "app/device/ui_device_components.hpp"

#include <nlohmann/json.hpp>

namespace tessaline::app::device {

void UIButtonSound::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext&) {
    // Without an "sfx" key the clip keeps its default value.
    if (auto it = fields.find("sfx"); it != fields.end()) sfx = AudioClipReference::FromJson(*it);
}

void UIButtonSound::AddListener(engine::ui::Button& button) {
    // The listener is not removed here, so the life token is checked before `this` is used.
    button.onClick.AddListener([life = std::weak_ptr<int>(GetLifeToken()), this] {
        if (!life.expired()) PlaySfx();
    });
}

void UIHapticButton::PlayHaptic() {
    if (auto haptics = HapticService::Instance()) haptics->Play(HapticType::LightImpact);
}

void UIHapticButton::Start() {
    auto* button = GetSceneObject().GetComponent<engine::ui::Button>();
    if (!button) return;
    button->onClick.AddListener([life = std::weak_ptr<int>(GetLifeToken()), this] {
        if (!life.expired()) PlayHaptic();
    });
}

}  // namespace tessaline::app::device
