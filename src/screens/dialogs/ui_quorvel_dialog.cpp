/*
 * Closes a popup in one sequence: play the authored clip, wait for its length, then hide.
 * `_closing` is both the mark that the closing has begun and the completion that later callers
 * wait on; nothing here resets it, so an instance closes once.
 */
#include "screens/dialogs/ui_quorvel_dialog.hpp"

#include <cmath>

#include "engine/scene/json_fields.hpp"
#include "engine/core/scope_exit.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::screens {

void UIQuorvelDialog::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIDialog::Deserialize(fields, ctx);
    std::string path;
    if (engine::scene::ReadField(fields, "animation", path))
        animation = ctx.GetComponent<engine::anim::AnimationComponent>(path);
    engine::scene::ReadField(fields, "closeAnimation", closeAnimation);
}

engine::tasks::Task<void> UIQuorvelDialog::OnHideScreenAsync() {
    if (_closing) {
        co_await engine::scene::UntilDestroyed(*this, _closing->GetTask());
        co_return;
    }
    // Set before the first wait, so that IsClosing() is already true and a second call takes the
    // branch above.
    _closing.emplace();
    // Releases the waiting callers on every way out, including a wait cut short. The guard holds
    // its own copy of the completion source, so it does not reach into the dialog when it fires.
    engine::ScopeExit finished{[done = *_closing]() mutable { done.TrySetResult(); }};

    float length = 0.0f;
    auto* player = animation.Get();
    if (player && !closeAnimation.empty() && player->Play(closeAnimation)) {
        length = player->ClipLength(closeAnimation);
    } else {
        foundation::logging::LogWarning(foundation::logging::LogManager::GetLogger<UIQuorvelDialog>(),
                                        "{0} has no closing clip; it closes at once", GetSceneObject().GetName());
    }
    if (length > 0.0f) {
        // Rounded up so that the clip's tail is not cut: 0.3334 s gives 334 ms, not 333.
        const int ms = static_cast<int>(std::ceil(length * 1000.0f));
        co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(ms, DestroyToken()));
    }
    // Something else may have hidden the dialog during the wait.
    if (!IsHiding()) Hide(false);
}

}  // namespace tessaline::screens
