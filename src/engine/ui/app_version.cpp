/*
 * Looks up the label and writes the version string in one pass during Awake; a missing label ends
 * it early, after an error naming the object.
 */
#include "engine/ui/app_version.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/application.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::engine::ui {

void AppVersion::Awake() {
    auto* text = GetSceneObject().GetComponent<Text>();
    if (!text) {
        spdlog::error("AppVersion on {} has no text to write to", GetSceneObject().GetName());
        return;
    }
    text->SetText("v" + ApplicationVersion());
}

}  // namespace tessaline::engine::ui
