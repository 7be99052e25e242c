#pragma once
// Keeps at most one registered toggle on; with allowSwitchOff false, the on toggle cannot be clicked off.
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"

namespace tessaline::engine::ui {

class Toggle;

class ToggleGroup : public scene::Component {
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    // Turns the other toggles off (each reports its change).
    void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    std::vector<Toggle*> GetToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);

    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;

private:
    std::vector<scene::ObjectPtr<Toggle>> toggles_;
};

}  // namespace tessaline::engine::ui
