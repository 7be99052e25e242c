/*
 * Replaces a label's authored text with the one for the platform. The platform is settled when
 * compiling, through CurrentPlatform as the default of the public `platform` member, which can
 * still be set to another value before Start reads it.
 */
#include "game/core/views/platform_specific_text.hpp"

#include <nlohmann/json.hpp>

#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::game::views {

RuntimePlatform PlatformSpecificText::CurrentPlatform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    // __APPLE__ is also defined on a Mac, which falls through to Desktop.
    return RuntimePlatform::IPhone;
#else
    return RuntimePlatform::Desktop;
#endif
}

void PlatformSpecificText::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext&) {
    engine::scene::ReadField(f, "android", android);
    engine::scene::ReadField(f, "ios", ios);
}

void PlatformSpecificText::Start() {
    textComponent = GetSceneObject().GetComponent<engine::ui::Text>();
    if (!textComponent) return;
    // An empty string is applied as well and blanks the label.
    if (platform == RuntimePlatform::Android) textComponent->SetText(android);
    if (platform == RuntimePlatform::IPhone) textComponent->SetText(ios);
}

}  // namespace tessaline::game::views
