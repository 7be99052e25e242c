#pragma once
// IncorrectIndicator: tells the player the chain was wrong. The three-argument blink (the one the
// controllers use) plays the clip once and keeps the authored label; the four-argument one sets the label to
// "Incorrect" (literal on a bonus level, else the localised key) and plays the clip twice.
#include "engine/tasks/task.hpp"
#include "engine/ui/text.hpp"
#include "game/core/indication/match_indicator.hpp"

namespace tessaline::game::presentation::indication {

using game::indication::ClipId;

class IncorrectIndicator : public game::indication::MatchIndicator {
public:
    static constexpr const char* IncorrectStatus = "Incorrect";

    engine::ui::Text* incorrectText = nullptr;

    void BlinkIndicator(Presenter* presenter, const ClipId& audioClipId) override { Blink(presenter, audioClipId); }
    void BlinkIndicator(Presenter* presenter, const ClipId& audioClipId,
                        const std::vector<Presenter*>& wordsInSelection) override;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

private:
    void Blink(Presenter* presenter, const ClipId& audioClipId);
    engine::tasks::Task<void> SetIncorrectText();
};

}  // namespace tessaline::game::presentation::indication
