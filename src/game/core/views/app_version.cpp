/*
 * Writes the version text, prefixed with "v", into the text label on the component's own object,
 * or logs a warning and leaves when there is none.
 */
#include "game/core/views/app_version.hpp"

#include <spdlog/spdlog.h>

#include "engine/scene/scene_object.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::game::views {

std::string AppVersion::ApplicationVersion() {
#ifdef TESSALINE_VERSION
    return TESSALINE_VERSION;
#else
    // The label then reads v0.1.0.
    return "0.1.0";
#endif
}

void AppVersion::Awake() {
    auto* label = GetSceneObject().GetComponent<engine::ui::Text>();
    if (!label) {
        spdlog::warn("[AppVersion] {} has no text label", GetSceneObject().GetName());
        return;
    }
    label->SetText("v" + ApplicationVersion());
}

}  // namespace tessaline::game::views
