#pragma once
// Base of the game's popups: a dialog that plays its closing clip before it goes. OnHideScreenAsync plays
// `closeAnimation` on `animation`, waits the clip's length in game time, then hides without animation, so the
// result stays Confirmed and OnConfirm runs. The closing runs once: a second call waits for the first. A
// template without the clip closes at once (logged). Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "engine/anim/animation_component.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "foundation/ui_core/ui_dialog.hpp"

namespace tessaline::screens {

class UIQuorvelDialog : public foundation::ui_core::UIDialog {
public:
    // Authored: {"animation": "<path of the clip player>", "closeAnimation": "<clip name>"}.
    engine::scene::ObjectPtr<engine::anim::AnimationComponent> animation;
    std::string closeAnimation;

    engine::tasks::Task<void> OnHideScreenAsync();
    bool IsClosing() const { return _closing.has_value(); }

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnConfirm() override {}
    void OnCancel() override {}

private:
    std::optional<engine::tasks::TaskCompletionSource<void>> _closing;
};

}  // namespace tessaline::screens
