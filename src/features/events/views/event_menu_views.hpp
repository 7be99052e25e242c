#pragma once
// EventMenuViews: the event's views on the main menu. The banner (the event's name, its banner, the time
// left and a point while a finished stage's reward waits) shows while an event runs and opens the event
// screen; the gallery button opens the collections once the first event's start level is passed and tells
// the level otherwise. While the menu is shown it runs the event service's one-second check. Main loop only.
#include <memory>

#include "app/ports/events/event_resource_loader.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/save/user_fwd.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "platform/time/i_clock.hpp"
#include "screens/controls/button_binding.hpp"

namespace tessaline::features::events {

class EventMenuViews final : public engine::scene::Component {
public:
    static constexpr const char* Description = "The gallery will be available after level {0}";
    using Dependencies = engine::di::Deps<app::ports::events::IEventService, app::ports::events::EventResourceLoader,
                                          foundation::ui_core::IUiService, app::save::User, platform::time::IClock,
                                          engine::signals::SignalBus>;
    void Inject(std::shared_ptr<app::ports::events::IEventService> events,
                std::shared_ptr<app::ports::events::EventResourceLoader> content,
                std::shared_ptr<foundation::ui_core::IUiService> ui, std::shared_ptr<app::save::User> user,
                std::shared_ptr<platform::time::IClock> clock, std::shared_ptr<engine::signals::SignalBus> signalBus);

    void UpdateView();
    void OnBannerClick();
    void OnGalleryClick();
    bool BannerShown() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateTimer();
    std::shared_ptr<app::ports::events::IEventService> _events;
    std::shared_ptr<app::ports::events::EventResourceLoader> _content;
    std::shared_ptr<foundation::ui_core::IUiService> _ui;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<platform::time::IClock> _clock;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    engine::scene::SceneObject *_banner = nullptr, *_stagePoint = nullptr, *_lockHint = nullptr;
    engine::ui::Text *_title = nullptr, *_timer = nullptr, *_hintText = nullptr;
    engine::ui::Image *_icon = nullptr, *_galleryImage = nullptr;
    engine::ui::Button *_bannerButton = nullptr, *_galleryButton = nullptr;
    screens::ButtonBinding _bannerBinding, _galleryBinding;
    std::vector<engine::signals::Subscription> _subscriptions;
    engine::tasks::CancellationTokenSource _cancellation;
};

}  // namespace tessaline::features::events
