#pragma once
// SelectedIndicator: names the category of a touched group tile (as the id reads on a bonus level) with the
// category icon. It never plays a sound; it restarts its general clip on a blink unless a show-once is on,
// and follows the field's show-once / hide-once signals while enabled.
#include <string>

#include "engine/signals/subscription.hpp"
#include "engine/tasks/task.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/core/indication/match_indicator.hpp"

namespace tessaline::game::presentation::indication {

using game::indication::ClipId;

class SelectedIndicator : public game::indication::MatchIndicator {
public:
    engine::ui::Image* groupIcon = nullptr;
    engine::ui::Text* groupName = nullptr;

    void Initialize(Presenter* presenter) override;
    void BlinkIndicator(Presenter* presenter, const ClipId& audioClipId) override { Blink(presenter); }
    void BlinkIndicator(Presenter* presenter, const ClipId&, const std::vector<Presenter*>&) override {
        Blink(presenter);
    }

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Blink(Presenter* presenter);
    engine::tasks::Task<void> InitializeTask(std::string category);
    engine::signals::Subscription _showOnce, _hideOnce;
};

}  // namespace tessaline::game::presentation::indication
