/*
 * Handles clicks for buttons and toggles and keeps grouped toggles exclusive. Run-time changes of
 * a toggle go through Set, which checks the group's rule, stores the state, has the group turn the
 * others off, then updates the graphic and tells listeners. Toggles join their group when enabled
 * and leave when disabled or destroyed, so the group's rule weighs registered toggles only.
 */
#include <nlohmann/json.hpp>

#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/toggle_group.hpp"

namespace tessaline::engine::ui {

void Button::OnPointerClick(input::PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    // Setting the current state again raises no event and does not touch the group.
    if (isOn_ == on) return;
    ToggleGroup* g = group_.Get();
    // With A on, B off and allowSwitchOff false, turning A off finds no other active toggle and
    // returns, so A stays on and no event fires. If B were on too, A could go off.
    if (g && !on && !g->allowSwitchOff && IsActiveAndEnabled()) {
        bool otherOn = false;
        for (auto* t : g->ActiveToggles()) otherOn = otherOn || t != this;
        if (!otherOn) return;  // the group needs one toggle on
    }
    // Stored before the group is told, so listeners of the toggles being turned off already see
    // this one on. Their events come before this toggle's own.
    isOn_ = on;
    if (g && on && IsActiveAndEnabled()) g->NotifyToggleOn(*this, notify);
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::UpdateGraphic() {
    if (auto* o = graphic.Get()) o->SetActive(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_.Get() == group) return;
    if (auto* old = group_.Get()) old->UnregisterToggle(*this);
    group_ = group;
    // A disabled toggle only remembers its group; OnEnable registers it later.
    if (group && IsActiveAndEnabled()) {
        group->RegisterToggle(*this);
        if (isOn_) group->NotifyToggleOn(*this);
    }
}

void Toggle::OnPointerClick(input::PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    if (auto* g = group_.Get()) {
        g->RegisterToggle(*this);
        // Exclusivity is applied on enabling, so if two toggles of a group were loaded as on, the
        // one enabled later turns the earlier one off.
        if (isOn_) g->NotifyToggleOn(*this);
    }
    UpdateGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (auto* g = group_.Get()) g->UnregisterToggle(*this);
}

void Toggle::OnDestroy() {
    if (auto* g = group_.Get()) g->UnregisterToggle(*this);
}

void Toggle::Deserialize(const nlohmann::json& f, const scene::TemplateContext& ctx) {
    Selectable::Deserialize(f, ctx);
    // Written directly, without events or group checks; OnEnable later brings the graphic and the
    // group into line.
    scene::ReadField(f, "isOn", isOn_);
    std::string path;
    if (scene::ReadField(f, "graphic", path)) graphic = ctx.GetObject(path);
    if (scene::ReadField(f, "group", path)) group_ = ctx.GetComponent<ToggleGroup>(path);
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    // SetGroup and OnEnable can both register the same toggle, so a repeat is ignored.
    for (auto& t : toggles_)
        if (t.Get() == &toggle) return;
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    // Entries whose toggle no longer exists are swept out on the same pass.
    std::erase_if(toggles_, [&](auto& t) { return !t || t.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    // GetToggles returns a new vector, so listeners that enable or disable toggles do not change
    // the one being walked. Turning a toggle off does not lead back here, because Set notifies the
    // group only for on.
    for (auto* t : GetToggles()) {
        if (t == &toggle || !t->IsOn()) continue;
        const bool keep = allowSwitchOff;
        allowSwitchOff = true;  // let the others go off
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
        allowSwitchOff = keep;
    }
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::GetToggles() const {
    std::vector<Toggle*> out;
    for (auto& t : toggles_)
        if (auto* p = t.Get()) out.push_back(p);
    return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto* t : GetToggles())
        if (t->IsOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool keep = allowSwitchOff;
    // Raised for the whole loop; otherwise, with three enabled toggles on, the first two would go
    // off and Set would refuse the third.
    allowSwitchOff = true;
    for (auto* t : GetToggles()) {
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = keep;
}

void ToggleGroup::Deserialize(const nlohmann::json& f, const scene::TemplateContext&) {
    scene::ReadField(f, "allowSwitchOff", allowSwitchOff);
}

}  // namespace tessaline::engine::ui
