#pragma once
// Alpha, interactivity and raycast blocking for a subtree. Values combine down the tree (alpha multiplies,
// the flags AND) unless a group ignores its parent groups. A disabled group counts as absent.
#include "engine/scene/component.hpp"

namespace tessaline::engine::scene {
class SceneObject;
}

namespace tessaline::engine::ui {

class CanvasGroup : public scene::Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static float GetEffectiveAlpha(const scene::SceneObject& o);
    static bool IsInteractable(const scene::SceneObject& o);
    static bool BlocksRaycasts(const scene::SceneObject& o);

    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;
};

}  // namespace tessaline::engine::ui
