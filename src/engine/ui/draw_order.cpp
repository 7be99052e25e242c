/*
 * Flattens a scene into one list of draw entries by a depth-first walk that carries the inherited
 * mapping, alpha, flags and clip downwards. Entries gather in batches, one for objects outside
 * canvases and one for each canvas that sorts on its own; Run then sorts the batches and joins
 * them. The order within a batch is the order of the walk, so it must not be disturbed.
 */
#include "engine/ui/draw_order.hpp"

#include <algorithm>
#include <climits>

#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_mask_2d.hpp"

namespace tessaline::engine::ui {

namespace {

struct Batch {
    int order;
    std::vector<DrawEntry> entries;
};

// Passed by value down the walk, so what an object changes reaches its own subtree and not its
// siblings.
struct State {
    scene::Matrix2D mapping;
    float alpha = 1;
    bool interactable = true, blocks = true, clipped = false;
    scene::Rect clip;
};

scene::Rect Intersect(const scene::Rect& a, const scene::Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

class Walker {
public:
    explicit Walker(scene::Scene& s) : scene_(s) {}

    // The batch is passed as an index because batches_ may grow during the recursion, which would
    // leave a reference dangling.
    void Walk(scene::SceneObject& o, size_t batch, State st) {
        if (!o.IsActiveSelf() || o.IsDestroyed()) return;
        o.ForEachComponentCached<CanvasGroup, 5>([&st](const CanvasGroup& g) {
            if (!g.IsEnabled()) return;
            if (g.ignoreParentGroups) {
                st.alpha = g.alpha;
                st.interactable = g.interactable;
                st.blocks = g.blocksRaycasts;
            } else {
                st.alpha *= g.alpha;
                st.interactable = st.interactable && g.interactable;
                st.blocks = st.blocks && g.blocksRaycasts;
            }
        });
        // A disabled canvas draws nothing beneath it (and so nothing beneath it is hit).
        auto* c = o.GetComponentCached<Canvas, 6>();
        if (c && !c->IsEnabled()) return;
        if (c) {
            const bool root = c->IsRootCanvas();
            if (root || c->overrideSorting) {
                // Only a root canvas changes the mapping; a nested one with overrideSorting gets
                // its own batch but keeps its root's mapping.
                if (root) st.mapping = c->WorldToScreen();
                batches_.push_back({c->sortingOrder, {}});
                batch = batches_.size() - 1;
            }
        }
        for (auto& comp : o.GetAllComponents()) {
            auto* g = comp->CachedCast<Graphic, 3>();
            if (!g || !g->IsEnabled() || g->IsDestroyed()) continue;
            DrawEntry e;
            e.graphic = g;
            e.worldToScreen = st.mapping;
            e.alpha = st.alpha;
            e.interactable = st.interactable;
            e.blocksRaycasts = st.blocks;
            e.clipped = st.clipped;
            e.clip = st.clip;
            batches_[batch].entries.push_back(e);
        }
        bool pushed = false;
        // The mask comes after the object's own graphics, so it clips the children and not those
        // graphics.
        if (auto* m = o.GetComponentCached<RectMask2D, 7>(); m && m->IsEnabled()) {
            const auto corners = o.GetTransform().GetWorldCorners();
            // The clip is the upright box around the four mapped corners, so a rotated mask clips
            // to its bounding box.
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (auto& c : corners) {
                const scene::Vector2 p = st.mapping.Apply(c.XY());
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            const scene::Rect r{x0, y0, x1 - x0, y1 - y0};
            st.clip = st.clipped ? Intersect(st.clip, r) : r;
            st.clipped = true;
            DrawEntry e;
            e.kind = DrawEntry::Kind::PushClip;
            e.clipped = true;
            e.clip = st.clip;
            batches_[batch].entries.push_back(e);
            pushed = true;
        }
        for (auto& ch : o.ChildrenView()) Walk(*ch, batch, st);
        // Closes the clip in the batch that opened it, after all children, so pushes and pops stay
        // paired when the batches are sorted.
        if (pushed) {
            DrawEntry e;
            e.kind = DrawEntry::Kind::PopClip;
            batches_[batch].entries.push_back(e);
        }
    }

    std::vector<DrawEntry> Run() {
        // Must be the first batch: Run starts every root object at index 0, and INT_MIN keeps it
        // ahead in the stable sort.
        batches_.push_back({INT_MIN, {}});  // objects outside canvases
        State world;
        if (Camera* cam = Camera::GetMain(scene_)) world.mapping = cam->WorldToScreenMatrix();
        for (auto* root : scene_.GetRootObjects()) Walk(*root, 0, world);
        std::stable_sort(batches_.begin(), batches_.end(),
                         [](const Batch& a, const Batch& b) { return a.order < b.order; });
        std::vector<DrawEntry> out;
        for (auto& b : batches_) out.insert(out.end(), b.entries.begin(), b.entries.end());
        return out;
    }

private:
    scene::Scene& scene_;
    std::vector<Batch> batches_;
};

}  // namespace

std::vector<DrawEntry> DrawOrder::Collect(scene::Scene& scene) { return Walker(scene).Run(); }

}  // namespace tessaline::engine::ui
