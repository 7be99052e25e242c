/*
 * Runs the gameplay bubble from enable to dismissal. OnEnable binds the button and subscribes to
 * the signal; the signal or a request already pending leads to OnShowGameplayTutorial, which looks
 * up the current event's loaded content, sets the icon, starts a delayed task for the text and
 * activates the object. OnContinue hides the object again and reports completion on the bus.
 */
#include "features/events/views/event_tutorial_view.hpp"

#include "app/signals/feature_signals.hpp"
#include "features/events/event_view_signals.hpp"
#include "engine/tasks/scheduler.hpp"
#include "features/events/events/event_service.hpp"
#include "features/events/views/sprite_look.hpp"
#include "screens/controls/localized_text.hpp"
#include "screens/controls/template_refs.hpp"

namespace tessaline::features::events {

using ES = app::signals::EventsSignal;
using EV = EventViewSignals;

void EventTutorialView::Inject(std::shared_ptr<app::ports::events::IEventService> events,
                               std::shared_ptr<app::ports::events::EventResourceLoader> content,
                               std::shared_ptr<engine::signals::SignalBus> signalBus) {
    _events = std::move(events);
    _content = std::move(content);
    _signalBus = std::move(signalBus);
}

void EventTutorialView::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    tutorialObject = screens::RefObject(fields, "tutorialObject", ctx);
    resourceIcon = screens::RefComponent<engine::ui::Image>(fields, "resourceIcon", ctx);
    descriptionText = screens::RefComponent<engine::ui::Text>(fields, "descriptionText", ctx);
    continueButton = screens::RefComponent<engine::ui::Button>(fields, "continueButton", ctx);
}

// Subscribing comes before the check for a pending request, so a request is picked up whether it
// came before or comes after this point.
void EventTutorialView::OnEnable() {
    _continue.Bind(continueButton.Get(), *this, [this] { OnContinue(); });
    if (_signalBus) _show = _signalBus->Subscribe<EV::ShowGameplayTutorial>([this] { OnShowGameplayTutorial(); });
    // The field may have asked for the bubble before this screen was made.
    if (auto service = std::dynamic_pointer_cast<EventService>(_events); service && service->GameplayTutorialPending())
        OnShowGameplayTutorial();
}

void EventTutorialView::OnDisable() {
    _continue.Unbind();
    _show = {};
}

void EventTutorialView::OnShowGameplayTutorial() {
    // Nothing is touched until every guard passes: without a current event, or with no content
    // loaded under its id, the bubble stays as it was.
    if (!_events || !_content) return;
    const auto info = _events->EventInfo();
    if (!info) return;
    const auto& loaded = _content->CurrentEventsResources();
    const auto it = loaded.find(info->EventId());
    if (it == loaded.end() || !it->second) return;
    if (auto* icon = resourceIcon.Get())
        ApplySpriteLook(*icon, it->second->EventResourcesAtlas().get(), it->second->LevelResource());
    // A record without stages asks for nothing: the count reads 0.
    const int need = info->Stages().empty() ? 0 : info->Stages().front().ResourceCount();
    // The lambda captures nothing and takes the handle and the count by value, because the
    // coroutine outlives this call and the temporary lambda. The label is looked up again after
    // the delay, since it may be gone by then.
    [](engine::scene::ObjectPtr<engine::ui::Text> label, int count) -> engine::tasks::Task<void> {
        std::string text = co_await screens::LocalizedOrKey(Description);
        co_await engine::tasks::Delay(Delay);
        if (auto* l = label.Get()) l->SetText(screens::FormatArg(text, count));
    }(descriptionText, need)
                                                                           .Forget();
    // The bubble opens at once, so the label keeps its earlier text until the task above has
    // finished.
    if (auto* o = tutorialObject.Get()) o->SetActive(true);
}

void EventTutorialView::OnContinue() {
    if (auto* o = tutorialObject.Get()) {
        // A press while the bubble is hidden is dropped, so one opening reports completion once.
        // Without a tutorialObject this check is skipped and the signal still fires.
        if (!o->IsActiveSelf()) return;
        o->SetActive(false);
    }
    if (_signalBus) _signalBus->Fire<ES::CompleteGameplayTutorial>();
}

}  // namespace tessaline::features::events
