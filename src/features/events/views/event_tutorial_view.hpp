#pragma once
// EventTutorialView: on the gameplay screen, the bubble that explains the first event resource of a level.
// It opens on EventsSignal.ShowGameplayTutorial while the active event's content is loaded, shows the
// resource and "Collect {0} item to get a reward!" with the first stage's count, and its continue button
// closes it and fires EventsSignal.CompleteGameplayTutorial. Authored: {"tutorialObject", "resourceIcon",
// "descriptionText", "continueButton"} (paths). Main loop only.
#include <memory>

#include "app/ports/events/event_resource_loader.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "screens/controls/button_binding.hpp"

namespace tessaline::features::events {

class EventTutorialView final : public engine::scene::Component {
public:
    static constexpr const char* Description = "Collect {0} item to get a reward!";
    static constexpr int Delay = 10;

    using Dependencies = engine::di::Deps<app::ports::events::IEventService, app::ports::events::EventResourceLoader,
                                          engine::signals::SignalBus>;
    void Inject(std::shared_ptr<app::ports::events::IEventService> events,
                std::shared_ptr<app::ports::events::EventResourceLoader> content,
                std::shared_ptr<engine::signals::SignalBus> signalBus);
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    engine::scene::ObjectPtr<engine::scene::SceneObject> tutorialObject;
    engine::scene::ObjectPtr<engine::ui::Image> resourceIcon;
    engine::scene::ObjectPtr<engine::ui::Text> descriptionText;
    engine::scene::ObjectPtr<engine::ui::Button> continueButton;

    void OnShowGameplayTutorial();
    void OnContinue();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<app::ports::events::IEventService> _events;
    std::shared_ptr<app::ports::events::EventResourceLoader> _content;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    engine::signals::Subscription _show;
    screens::ButtonBinding _continue;
};

}  // namespace tessaline::features::events
