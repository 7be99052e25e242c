#include "screens/dialogs/ui_quorvel_dialog.hpp"

#include <cmath>

#include "engine/scene/json_fields.hpp"
#include "engine/scene/template_context.hpp"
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
        auto running = _closing->GetTask();
        co_await running;
        co_return;
    }
    _closing.emplace();
    auto done = *_closing;
    const std::weak_ptr<int> life = GetLifeToken();

    float length = 0.0f;
    auto* player = animation.Get();
    if (player && !closeAnimation.empty() && player->Play(closeAnimation)) {
        length = player->ClipLength(closeAnimation);
    } else {
        foundation::logging::LogWarning(foundation::logging::LogManager::GetLogger<UIQuorvelDialog>(),
                                        "{0} has no closing clip; it closes at once", GetSceneObject().GetName());
    }
    if (length > 0.0f) co_await engine::tasks::Delay(static_cast<int>(std::ceil(length * 1000.0f)));
    try {
        if (!life.expired() && !IsHiding()) Hide(false);
    } catch (...) {
        done.TrySetResult();
        throw;
    }
    done.TrySetResult();
}

}  // namespace tessaline::screens
