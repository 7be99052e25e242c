#pragma once
// QuoteIndicatorController: the quote tiles of bonus levels. The quote indicator shows the quote as found so
// far while its tiles are chained; the quote-correct one when a quote is complete or a chain was wrong.
#include "game/core/indication/base_indication_controller.hpp"

namespace tessaline::game::presentation::indication {

using game::indication::ClipId;
using game::indication::MatchIndicator;

class QuoteIndicatorController : public game::indication::BaseIndicationController {
public:
    MatchIndicator* quoteIndicator = nullptr;
    MatchIndicator* quoteIndicatorCorrect = nullptr;

    void Initialize(const levels::LevelInfoPtr& levelInfo) override;
    void SelectedState(Presenter* presenter, const ClipId& audioClipId, bool completed) override;
    void GroupSelectedState(Presenter* presenter, const std::vector<Presenter*>& wordsInSelection) override;
    void IncorrectState() override;
    void Reset() override;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
};

}  // namespace tessaline::game::presentation::indication
