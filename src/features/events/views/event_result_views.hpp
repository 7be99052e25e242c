#pragma once
// The event's views on the result screens, placed by their templates. EventBubbleView: the fail and
// no-more-moves warning that a restart drops the items collected on the level (their count with the event's
// item, a close button). EventWinView: the win screen's "+n" of the level's items, the multiplier button
// ("+" n x m, "x" m) and the counter the items fly to after "collect". Both draw their parts in code.
// Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ports/events/event_views.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "screens/controls/button_binding.hpp"

namespace tessaline::features::events {

class EventBubbleView final : public engine::scene::Component, public app::ports::events::IEventBubbleView {
public:
    void Initialize(const app::ports::events::IEventService& events,
                    const app::content::EventResources& resources) override;
    void OnClose();
    // The count as shown.
    std::string CountText() const { return _count ? _count->GetText() : std::string(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::ui::Image* _icon = nullptr;
    engine::ui::Text* _count = nullptr;
    engine::ui::Button* _close = nullptr;
    screens::ButtonBinding _closeBinding;
};

class EventWinView final : public engine::scene::Component, public app::ports::events::IEventWinView {
public:
    static constexpr const char* Multiplier = "x";
    static constexpr float DelayForSpawnResources = 0.01f;  // s
    static constexpr float TextDuration = 2.0f;             // s
    static constexpr float ScatterDuration = 1.0f;          // s
    static constexpr float ScatterRadius = 3.0f;
    static constexpr float MinMoveSpeed = 200, MaxMoveSpeed = 500;
    static constexpr float MinResourceSize = 50, MaxResourceSize = 200;
    static constexpr float BounceSpeed = 0.1f, LastBounceSpeed = 0.2f;  // s
    static constexpr float ResourceIconSize = 1.2f;

    using Dependencies = engine::di::Deps<engine::signals::SignalBus>;
    void Inject(std::shared_ptr<engine::signals::SignalBus> signalBus);

    void Initialize(const app::content::EventResources& resources, const app::save::WinScreenEventInfo& info) override;
    void UpdateResourceCountText(int count) override;
    void CollectAnimation(int count, bool firstPoint) override;

    // What the view shows (for the tests).
    std::string CountText() const;
    std::string ButtonResourcesText() const;
    std::string ButtonMultiplierText() const;
    std::string CounterText() const;
    int FlyingIcons() const { return _flights; }
    int Arrived() const { return _arrived; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void Fly(int index, bool firstPoint);
    void OnArrived();

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::content::SpriteAtlas> _atlas;
    std::string _sprite;
    int _unused = 0;
    engine::ui::Image *_icon = nullptr, *_buttonIcon = nullptr, *_counterIcon = nullptr;
    engine::ui::Text *_countText = nullptr, *_buttonResources = nullptr, *_buttonMultiplier = nullptr,
                     *_counterText = nullptr;
    engine::scene::SceneObject *_counter = nullptr, *_firstStart = nullptr, *_secondStart = nullptr,
                               *_endPoint = nullptr;
    std::optional<engine::signals::Subscription> _collect;
    engine::tween::TweenPtr _bounce;
    int _flights = 0, _arrived = 0;
};

}  // namespace tessaline::features::events
