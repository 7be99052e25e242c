/*
 * Shows the event items gathered in a level: a small bubble with the running total, and a win view
 * that sends item icons flying to a counter. For the win view, Initialize must come before
 * CollectAnimation, as it stores the atlas, sprite and starting total and subscribes to
 * CollectResource. Each icon scatters, flies to the counter and fires that signal, which comes
 * back to the view as an arrival and bounces the counter's icon. The tween callbacks hold
 * ObjectPtr handles instead of raw pointers, because a tween may outlast the object it moves.
 */
#include "features/events/views/event_result_views.hpp"

#include <cmath>

#include <fmt/format.h>

#include "app/signals/feature_signals.hpp"
#include "features/events/event_view_signals.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/tween/tween_manager.hpp"
#include "features/events/views/sprite_look.hpp"
#include "foundation/utils/list_extensions.hpp"
#include "screens/controls/ui_build.hpp"

namespace tessaline::features::events {

namespace ub = screens::ui_build;
namespace tw = engine::tween;
using ES = app::signals::EventsSignal;
using EV = EventViewSignals;
using engine::scene::ObjectPtr;
using engine::scene::Vector2;
using engine::scene::Vector3;
using foundation::utils::ListRandom;

// ---- EventBubbleView ----------------------------------------------------------------------------------

void EventBubbleView::Awake() {
    auto& root = GetSceneObject();
    // The count sits beside the restart button, the close button in the corner.
    auto& counter = ub::Placed(root, "counter", {0.5f, 0.5f}, {-240, -62}, {190, 90});
    ub::AddImage(counter, ub::Hex("#292B38"), 42).raycastTarget = false;
    _icon = &ub::AddImage(ub::Placed(counter, "icon", {0, 0.5f}, {48, 0}, {64, 64}), ub::Hex("#F28C28"), 32);
    _icon->raycastTarget = false;
    _count =
        &ub::AddText(ub::Placed(counter, "count", {0.5f, 0.5f}, {30, 0}, {130, 70}), "", 44, ub::Hex("#FFFFFF"), true);
    auto& close = ub::Placed(root, "closeButton", {1, 1}, {-36, -36}, {64, 64});
    _close = &ub::AddButton(close, "×", ub::Hex("#E4E0D4"), ub::Hex("#292B38"), 44);
}

void EventBubbleView::OnEnable() {
    _closeBinding.Bind(_close, *this, [this] { OnClose(); });
}

void EventBubbleView::OnDisable() { _closeBinding.Unbind(); }

// Fills the parts made in Awake; any that do not exist yet are skipped, so a call before Awake
// leaves no trace and has to be repeated.
void EventBubbleView::Initialize(const app::ports::events::IEventService& events,
                                 const app::content::EventResources& resources) {
    if (_count) _count->SetText(std::to_string(events.EventData().CollectedResourcesAllLevel()));
    if (_icon) ApplySpriteLook(*_icon, resources.EventResourcesAtlas().get(), resources.LevelResource());
}

// Only hides the bubble; its parts stay built, so it can be activated again.
void EventBubbleView::OnClose() { GetSceneObject().SetActive(false); }

// ---- EventWinView -------------------------------------------------------------------------------------

void EventWinView::Inject(std::shared_ptr<engine::signals::SignalBus> signalBus) { _signalBus = std::move(signalBus); }

void EventWinView::Awake() {
    auto& root = GetSceneObject();
    // The level's count: the item and "+n".
    auto& count = ub::Stretched(root, "count");
    _icon = &ub::AddImage(ub::Placed(count, "icon", {0.5f, 0.5f}, {-90, 0}, {96, 96}), ub::Hex("#F28C28"), 48);
    _icon->raycastTarget = false;
    _countText =
        &ub::AddText(ub::Placed(count, "text", {0.5f, 0.5f}, {60, 0}, {200, 100}), "", 72, ub::Hex("#FFFFFF"), true);
    // The start and end points are one-unit objects with no picture, used only for their
    // positions. This one lies exactly on the count's icon, so items seem to leave it.
    _secondStart = &ub::Placed(count, "secondStartPoint", {0.5f, 0.5f}, {-90, 0}, {1, 1});
    _firstStart = &ub::Placed(root, "firstStartPoint", {0.5f, 0}, {0, -115}, {1, 1});

    // The screen's parts beside the view: the counter the items fly to, at the top, and the multiplier
    // button's look (the win screen owns the button).
    auto* parent = root.GetParent() ? root.GetParent() : &root;
    // Hangs on the parent, not on this view, so Fly has to convert its position before use.
    _counter = &ub::Placed(*parent, "eventCounter", {0.5f, 0.975f}, {0, 0}, {260, 84});
    ub::AddImage(*_counter, ub::Hex("#292B38C0"), 42).raycastTarget = false;
    _counterIcon = &ub::AddImage(ub::Placed(*_counter, "icon", {0, 0.5f}, {48, 0}, {64, 64}), ub::Hex("#F28C28"), 32);
    _counterIcon->raycastTarget = false;
    _counterText = &ub::AddText(ub::Placed(*_counter, "text", {0.5f, 0.5f}, {30, 0}, {170, 76}), "0", 50,
                                ub::Hex("#FFFFFF"), true);
    _endPoint = &ub::Placed(*_counter, "endPoint", {0, 0.5f}, {48, 0}, {1, 1});
    _counter->SetActive(false);
    // Looked up only here, so the button must exist before this Awake runs. Without it the three
    // button parts are not created, which is why Initialize tests them.
    if (auto* button = parent->Find("multiplierEventButton")) {
        if (auto* label = button->Find("label")) label->SetActive(false);
        _buttonIcon =
            &ub::AddImage(ub::Placed(*button, "eventImage", {0, 0.5f}, {70, 0}, {76, 76}), ub::Hex("#F28C28"), 38);
        _buttonIcon->raycastTarget = false;
        _buttonResources = &ub::AddText(ub::Placed(*button, "resourcesText", {0.5f, 0.5f}, {0, 0}, {220, 90}), "", 54,
                                        ub::Hex("#FFFFFF"), true);
        _buttonMultiplier = &ub::AddText(ub::Placed(*button, "multiplierText", {1, 0.5f}, {-75, 0}, {120, 90}), "", 54,
                                         ub::Hex("#FFE9A8"), true);
    }
}

void EventWinView::OnDisable() {
    // Arrivals are no longer heard after this, and OnEnable does not restore the subscription:
    // Initialize must run again before the next animation.
    _collect.reset();
    if (_bounce) _bounce->Kill();
}

void EventWinView::Initialize(const app::content::EventResources& resources,
                              const app::save::WinScreenEventInfo& info) {
    // Kept as a member because Fly needs the atlas and sprite long after this call has returned.
    _atlas = resources.EventResourcesAtlas();
    _sprite = resources.LevelResource();
    _unused = info.UnusedResources();
    const int collected = info.CollectedResourcesOnLevel();
    // Without event info the multiplier is 1, so the button offers the plain count. With 4 items
    // and a multiplier of 3, the button reads "+12" while the count beside the icon reads "+4".
    const int multiplier = info.GetEventInfo() ? info.GetEventInfo()->ResourceMultiplier() : 1;
    for (auto* image : {_icon, _buttonIcon, _counterIcon})
        if (image) ApplySpriteLook(*image, _atlas.get(), _sprite);
    if (_buttonResources) _buttonResources->SetText("+" + std::to_string(collected * multiplier));
    if (_buttonMultiplier) _buttonMultiplier->SetText(Multiplier + std::to_string(multiplier));
    if (_counterText) _counterText->SetText("0");
    UpdateResourceCountText(collected);
    if (_signalBus)
        _collect = _signalBus->Subscribe<EV::CollectResource>([this] {
            // The signal travels on a shared bus, so one that comes while no flights are counted
            // is ignored.
            if (_flights > 0) OnArrived();
        });
}

void EventWinView::UpdateResourceCountText(int count) {
    if (_countText) _countText->SetText("+" + std::to_string(count));
}

// Counts the text up from the unspent total while the icons fly: 40 unspent and a count of 15 run
// from 40 to 55. The number of icons is random and has nothing to do with count.
void EventWinView::CollectAnimation(int count, bool firstPoint) {
    _arrived = 0;
    if (_counter) _counter->SetActive(true);
    const int from = _unused, to = _unused + count;
    ObjectPtr<engine::ui::Text> label(_counterText);
    auto& tweens = tw::TweenManager::Current();
    auto up = tweens.FromTo(
        [label](const float& v) {
            // The tween passes fractions; rounding to the nearest shows 41.6 as 42, where a bare
            // cast would show 41.
            if (auto* l = label.Get()) l->SetText(std::to_string(static_cast<int>(std::lround(v))));
        },
        static_cast<float>(from), static_cast<float>(to), TextDuration);
    up->SetEase(tw::Ease::Linear);

    // Set before any icon starts, since OnArrived compares its arrivals with this number to know
    // the last one.
    _flights = ListRandom::Range(5, 10);
    for (int i = 0; i < _flights; ++i) Fly(i, firstPoint);
}

void EventWinView::Fly(int index, bool firstPoint) {
    auto* start = firstPoint ? _firstStart : _secondStart;
    // An icon that cannot fly fires no signal either, so it never counts as arrived.
    if (!start || !_endPoint) return;
    auto& root = GetSceneObject();
    // Read relative to the point's own parent. The second point is a child of "count", so this
    // relies on "count" covering the root without an offset.
    const Vector3 from = start->GetTransform().GetLocalPosition();
    // The end point belongs to the counter, outside this view, so its world position is turned
    // into the root's space, where the icons move.
    const Vector3 end = root.GetTransform().InverseTransformPoint(_endPoint->GetTransform().GetPosition().XY());
    // A random point of the unit disc, scaled by the scatter radius.
    const float angle = ListRandom::DrawFloat(0.0f, 6.2831853f);
    // The square root spreads the points evenly over the disc: a draw of 0.25 gives half the
    // radius, and that inner half holds a quarter of the area. Without it the points would crowd
    // the centre.
    const float radius = std::sqrt(ListRandom::DrawFloat(0.0f, 1.0f)) * ScatterRadius;
    const Vector3 scattered{from.x + std::cos(angle) * radius, from.y + std::sin(angle) * radius, 0};
    const float speed = ListRandom::DrawFloat(MinMoveSpeed, MaxMoveSpeed);

    // Width and height are drawn separately, so an icon is usually not square.
    auto& icon = ub::Placed(root, fmt::format("flyingIcon{0}", index), {0.5f, 0.5f}, {0, 0},
                            {ListRandom::DrawFloat(MinResourceSize, MaxResourceSize),
                             ListRandom::DrawFloat(MinResourceSize, MaxResourceSize)});
    auto& image = ub::AddImage(icon, ub::Hex("#F28C28"), 0);
    image.raycastTarget = false;
    ApplySpriteLook(image, _atlas.get(), _sprite);
    // The scatter starts late for later icons; until then they must wait at the start point, not
    // at the centre where they were placed.
    icon.GetTransform().SetLocalPosition(from);

    ObjectPtr<engine::scene::SceneObject> flying(&icon);
    auto set = [flying](const Vector3& p) {
        if (auto* o = flying.Get()) o->GetTransform().SetLocalPosition(p);
    };
    auto& tweens = tw::TweenManager::Current();
    auto scatter = tweens.FromTo(set, from, scattered, ScatterDuration);
    // Icons leave one after another: index 0 at once, index 3 after three times the spawn delay.
    scatter->SetEase(tw::Ease::Linear).SetDelay(DelayForSpawnResources * static_cast<float>(index));
    std::shared_ptr<engine::signals::SignalBus> bus = _signalBus;
    // Captures values and a shared bus but not the view, so the second leg needs nothing from it.
    scatter->OnComplete([set, flying, scattered, end, speed, index, bus] {
        if (!flying.Get()) return;
        const float dx = end.x - scattered.x, dy = end.y - scattered.y;
        // Dividing distance by speed makes a longer way take longer: offsets of 300 and 400 give
        // 500 units, which at speed 1000 is a duration of 0.5.
        const float duration = std::sqrt(dx * dx + dy * dy) / speed;
        auto move = tw::TweenManager::Current().FromTo(set, scattered, end, duration);
        // Even icons speed up and odd ones slow down, which keeps the stream from moving as one
        // block.
        move->SetEase(index % 2 == 0 ? tw::Ease::InSine : tw::Ease::OutSine);
        move->OnComplete([flying, bus] {
            if (auto* o = flying.Get()) o->Destroy();
            if (bus) bus->Fire<EV::CollectResource>();
        });
    });
}

void EventWinView::OnArrived() {
    if (!_counterIcon) return;
    ++_arrived;
    ObjectPtr<engine::ui::Image> icon(_counterIcon);
    auto scale = [icon](const Vector3& v) {
        if (auto* i = icon.Get()) i->GetSceneObject().GetTransform().SetLocalScale(v);
    };
    auto& tweens = tw::TweenManager::Current();
    // Two bounces at once would both write the same scale, so the old one stops and the new one
    // starts from wherever it left the icon.
    if (_bounce) _bounce->Kill();
    // With 7 flights, arrivals 1 to 6 each aim above the current scale, so the icon swells; the
    // seventh brings it back to 1.
    if (_arrived >= _flights) {
        _bounce = tweens.FromTo(scale, _counterIcon->GetSceneObject().GetTransform().GetLocalScale(), Vector3{1, 1, 1},
                                LastBounceSpeed);
    } else {
        const Vector3 now = _counterIcon->GetSceneObject().GetTransform().GetLocalScale();
        _bounce =
            tweens.FromTo(scale, now, Vector3{now.x + ResourceIconSize, now.y + ResourceIconSize, 1}, BounceSpeed);
    }
}

// This and the three getters below return what is on screen, or an empty string while the text
// does not exist.
std::string EventWinView::CountText() const { return _countText ? _countText->GetText() : std::string(); }
std::string EventWinView::ButtonResourcesText() const {
    return _buttonResources ? _buttonResources->GetText() : std::string();
}
std::string EventWinView::ButtonMultiplierText() const {
    return _buttonMultiplier ? _buttonMultiplier->GetText() : std::string();
}
std::string EventWinView::CounterText() const { return _counterText ? _counterText->GetText() : std::string(); }

}  // namespace tessaline::features::events
