/*
 * Builds a row of page dots and colours them by which page is shown. Awake fills `circles` in the
 * order of `pages`, so an index means the same page in both, and Refresh relies on that. Start
 * colours the dots once; whoever switches pages later has to call Refresh.
 */
#include "game/core/views/paginator.hpp"

#include <nlohmann/json.hpp>

#include "engine/scene/json_fields.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/template_context.hpp"

namespace tessaline::game::views {

void Paginator::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    if (auto it = f.find("circlePrototype"); it != f.end() && it->is_string())
        circlePrototype = ctx.GetComponent<engine::ui::Image>(it->get<std::string>());
    engine::scene::ReadField(f, "active", active);
    engine::scene::ReadField(f, "inactive", inactive);
    // Names that are not strings or find no object are skipped and the rest close up: if the
    // second of three is unknown, the third page gets dot 1.
    pages.clear();
    if (auto it = f.find("pages"); it != f.end() && it->is_array())
        for (const auto& p : *it)
            if (p.is_string())
                if (auto* o = ctx.GetObject(p.get<std::string>())) pages.push_back(o);
}

void Paginator::Awake() {
    // Without a prototype `circles` stays empty and Refresh changes nothing.
    if (!circlePrototype) return;
    auto& scene = GetSceneObject().GetScene();
    const auto& look = circlePrototype->GetTransform();
    for (size_t i = 0; i < pages.size(); ++i) {
        auto& dot =
            scene.CreateObject(circlePrototype->GetSceneObject().GetName() + std::to_string(i), &GetSceneObject());
        dot.GetTransform().SetSizeDelta(look.GetSizeDelta());
        auto& image = dot.AddComponent<engine::ui::Image>();
        image.color = circlePrototype->color;
        image.sprite = circlePrototype->sprite;
        image.cornerRadius = circlePrototype->cornerRadius;
        // The dots are display only and must not catch pointer input.
        image.raycastTarget = false;
        dot.SetActive(true);
        circles.push_back(&image);
    }
    // Hidden after the loop, once its look has been copied, and even when there are no pages.
    circlePrototype->GetSceneObject().SetActive(false);
}

void Paginator::Start() { Refresh(); }

void Paginator::Refresh() {
    for (auto* c : circles) c->color = inactive;
    // `pages` is public and may change after the dots were made, hence both bounds.
    for (size_t i = 0; i < pages.size() && i < circles.size(); ++i)
        if (pages[i] && pages[i]->IsActiveSelf()) {
            circles[i]->color = active;
            return;
        }
}

}  // namespace tessaline::game::views
