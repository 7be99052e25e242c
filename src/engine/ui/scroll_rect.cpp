/*
 * Moves a content rectangle by drag or by normalized position and keeps it against the viewport's
 * edges. Bounds are compared in the viewport's local space, and the resulting shift is turned into
 * a world vector and added to the content's position. A drag goes through ScrollBy, which moves,
 * clamps and then reports. Nothing is cached, so each query measures the content where it stands.
 */
#include "engine/ui/scroll_rect.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/ui/canvas.hpp"

namespace tessaline::engine::ui {

using scene::Rect;
using scene::Vector2;

scene::RectTransform& ScrollRect::View() const {
    if (auto* v = viewport.Get()) return *v;
    return GetTransform();
}

// Takes the box around the content's four corners after mapping them into the viewport's space, so
// a rotated content gives its enclosing box. Without content the result is a zero rectangle.
Rect ScrollRect::ContentBounds() const {
    auto* c = content.Get();
    if (!c) return {};
    const auto corners = c->GetWorldCorners();
    const auto& view = View();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& w : corners) {
        const Vector2 p = view.InverseTransformPoint(w.XY());
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void ScrollRect::Clamp() {
    auto* c = content.Get();
    if (!c) return;
    const Rect view = View().GetRect();
    const Rect b = ContentBounds();
    Vector2 shift{0, 0};  // in viewport-local units
    // Y points up, so content that fits is aligned by its top. Taller content moves only when a
    // gap shows: with a view from -100 to 100 and content from -250 to 50, the shift is +50 and
    // the tops meet.
    if (vertical) {
        if (b.height <= view.height)
            shift.y = view.yMax() - b.yMax();
        else if (b.yMax() < view.yMax())
            shift.y = view.yMax() - b.yMax();
        else if (b.yMin() > view.yMin())
            shift.y = view.yMin() - b.yMin();
    }
    // The same rule along x, with content that fits held at the left edge.
    if (horizontal) {
        if (b.width <= view.width)
            shift.x = view.xMin() - b.xMin();
        else if (b.xMin() > view.xMin())
            shift.x = view.xMin() - b.xMin();
        else if (b.xMax() < view.xMax())
            shift.x = view.xMax() - b.xMax();
    }
    if (shift.x == 0 && shift.y == 0) return;
    const auto& vw = View().GetLocalToWorld();
    const Vector3 pos = c->GetPosition();
    const Vector2 d = vw.ApplyVector(shift);
    c->SetPosition({pos.x + d.x, pos.y + d.y, pos.z});
}

void ScrollRect::ScrollBy(Vector2 screenDelta) {
    auto* c = content.Get();
    if (!c) return;
    // Screen delta -> world delta through the canvas mapping (identity for overlay canvases).
    scene::Matrix2D toScreen;
    if (auto* canvas = GetSceneObject().GetComponentInParent<Canvas>()) toScreen = canvas->WorldToScreen();
    Vector2 d = toScreen.Inverse().ApplyVector(screenDelta);
    // The locked axis is dropped after the conversion, so the lock acts on world axes and not on
    // screen axes.
    if (!vertical) d.y = 0;
    if (!horizontal) d.x = 0;
    const Vector3 pos = c->GetPosition();
    c->SetPosition({pos.x + d.x, pos.y + d.y, pos.z});
    Clamp();
    // The event is sent even when Clamp has undone the move; its x is a constant 0.
    onValueChanged.Invoke({0, GetVerticalNormalizedPosition()});
}

void ScrollRect::OnDrag(input::PointerEventData& e) { ScrollBy(e.delta); }

float ScrollRect::GetVerticalNormalizedPosition() const {
    const Rect view = View().GetRect();
    const Rect b = ContentBounds();
    const float range = b.height - view.height;
    // Covers content that fits and also missing content, whose height is 0, and keeps the division
    // below away from zero.
    if (range <= 0) return 1;
    return std::clamp((view.yMin() - b.yMin()) / range, 0.f, 1.f);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    auto* c = content.Get();
    if (!c) return;
    const Rect view = View().GetRect();
    const Rect b = ContentBounds();
    const float range = b.height - view.height;
    if (range <= 0) return Clamp();
    // With a view from -100 to 100, content 300 high and v = 0.25, range is 100 and the wanted top
    // is 175. The bottom is then at -125, which reads back as 0.25. Clamping v keeps the content
    // within its limits without a call to Clamp, and onValueChanged is not invoked.
    const float wantTop = view.yMax() + (1 - std::clamp(v, 0.f, 1.f)) * range;
    const Vector2 d = View().GetLocalToWorld().ApplyVector({0, wantTop - b.yMax()});
    const Vector3 pos = c->GetPosition();
    c->SetPosition({pos.x + d.x, pos.y + d.y, pos.z});
}

void ScrollRect::Deserialize(const nlohmann::json& f, const scene::TemplateContext& ctx) {
    std::string path;
    if (scene::ReadField(f, "content", path)) content = ctx.GetComponent<scene::RectTransform>(path);
    if (scene::ReadField(f, "viewport", path)) viewport = ctx.GetComponent<scene::RectTransform>(path);
    scene::ReadField(f, "vertical", vertical);
    scene::ReadField(f, "horizontal", horizontal);
}

}  // namespace tessaline::engine::ui
