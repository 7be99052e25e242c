#pragma once
// CorrectIndicator: names the category of a merged or completed chain, lower-cased and then with its first
// letter raised ("Quote Name 3" -> "Quote name" on a bonus level, which shows ids without lookup), with the
// category icon. Blinking it plays its clip twice at the same moment (once as the base blink, once in Blink).
#include <string>

#include "engine/tasks/task.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/core/indication/match_indicator.hpp"

namespace tessaline::game::presentation::indication {

using game::indication::ClipId;

class CorrectIndicator : public game::indication::MatchIndicator {
public:
    engine::ui::Image* groupIcon = nullptr;
    engine::ui::Text* groupName = nullptr;

    void Initialize(Presenter* presenter) override;
    void BlinkIndicator(Presenter* presenter, const ClipId& audioClipId) override;
    void BlinkIndicator(Presenter* presenter, const ClipId& audioClipId,
                        const std::vector<Presenter*>& wordsInSelection) override;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

private:
    void Blink(Presenter* presenter, const ClipId& audioClipId);
    engine::tasks::Task<void> InitializeTask(std::string category);
};

}  // namespace tessaline::game::presentation::indication
