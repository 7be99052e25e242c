/*
 * Drives a tile's event icon and its "+N" label, both optional parts found by path at load.
 * `_isEvent` records whether the tile is marked: SetUpEventView sets it, Clear and ClearEventValue
 * drop it, and a language change touches the view only while it is set. For the tutorial the
 * object gets a canvas with its own sorting order, removed again afterwards.
 */
#include "game/core/words/event_resource_component.hpp"

#include <nlohmann/json.hpp>

#include "engine/scene/scene.hpp"
#include "engine/scene/template_context.hpp"

namespace tessaline::game {

void EventResourceComponent::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    // A missing key or a value that is not a string gives an empty path, and the field then keeps
    // what it had.
    auto path = [&](const char* k) -> std::string {
        auto it = f.find(k);
        return it != f.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (auto p = path("eventView"); !p.empty()) eventView = ctx.GetObject(p);
    if (auto p = path("resourceIcon"); !p.empty()) resourceIcon = ctx.GetComponent<engine::ui::Image>(p);
    if (auto p = path("indicatorText"); !p.empty()) indicatorText = ctx.GetComponent<engine::ui::Text>(p);
}

void EventResourceComponent::ShowIndicator(bool on) {
    if (indicatorText) indicatorText->GetSceneObject().SetActive(on);
}

void EventResourceComponent::Clear() {
    // The mark is dropped even when there is no view. With a view, eventView ends up active and
    // only the icon stays hidden.
    _isEvent = false;
    if (!eventView) return;
    if (resourceIcon) resourceIcon->GetSceneObject().SetActive(false);
    eventView->SetActive(false);
    eventView->SetActive(true);
}

void EventResourceComponent::InitializeEventView(const std::string& icon) {
    if (resourceIcon) resourceIcon->sprite = icon;
}

void EventResourceComponent::SetUpEventView() {
    _isEvent = true;
    if (eventView) eventView->SetActive(true);
    if (resourceIcon) resourceIcon->GetSceneObject().SetActive(true);
}

void EventResourceComponent::PlayEventIndicatorAnimation(int count) {
    if (!indicatorText) return;
    indicatorText->SetText("+" + std::to_string(count));
    ShowIndicator(true);
}

void EventResourceComponent::SetUpStateForEventTutorial(bool on) {
    if (on) {
        if (!_canvas) {
            _canvas = GetSceneObject().GetComponent<engine::ui::Canvas>();
            if (!_canvas) _canvas = &GetSceneObject().AddComponent<engine::ui::Canvas>();
        }
        _canvas->overrideSorting = true;
        _canvas->sortingOrder = SortOrder;
    } else if (_canvas) {
        GetSceneObject().GetScene().Destroy(*_canvas);
        // With the pointer reset, the next switch-on looks for or adds a canvas instead of using
        // the old one.
        _canvas = nullptr;
    }
}

void EventResourceComponent::OnLanguageChanged(bool hasActiveEvents) {
    if (_isEvent && eventView) eventView->SetActive(hasActiveEvents);
}

void EventResourceComponent::OnDisable() {
    if (eventView) ShowIndicator(false);
}

}  // namespace tessaline::game
