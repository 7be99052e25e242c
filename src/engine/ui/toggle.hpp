#pragma once
// An on/off switch. A click flips it (within a group that forbids switching off, a click on the on toggle
// does nothing); `graphic` is shown while on; onValueChanged reports every change.
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_event.hpp"

namespace tessaline::engine::ui {

class ToggleGroup;

class Toggle : public Selectable, public input::IPointerClickHandler {
public:
    UiEvent<bool> onValueChanged;
    scene::ObjectPtr<scene::SceneObject> graphic;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    // Sets the value without onValueChanged.
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* GetGroup() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(input::PointerEventData& e) override;
    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(bool on, bool notify);
    void UpdateGraphic();
    bool isOn_ = false;
    scene::ObjectPtr<ToggleGroup> group_;
};

}  // namespace tessaline::engine::ui
