#pragma once
// GeneralIndicatorController: default and bonus levels without category chips. One correct, one incorrect and
// one selected indicator: a merged chain names its category (selected indicator), a completed category
// names it with the correct indicator, a wrong chain shows the incorrect one. DailyIndicatorController does
// the same on daily levels with its own three; touching a group tile there also turns the correct one off.
#include "game/core/indication/base_indication_controller.hpp"

namespace tessaline::game::presentation::indication {

using game::indication::ClipId;
using game::indication::MatchIndicator;

class GeneralIndicatorController : public game::indication::BaseIndicationController {
public:
    MatchIndicator* correctIndicator = nullptr;
    MatchIndicator* incorrectIndicator = nullptr;
    MatchIndicator* selectedIndicator = nullptr;

    void Initialize(const levels::LevelInfoPtr& levelInfo) override;
    void SelectedState(Presenter* presenter, const ClipId& audioClipId, bool completed) override;
    void GroupSelectedState(Presenter* presenter, const std::vector<Presenter*>& wordsInSelection) override;
    void IncorrectState() override;
    void Reset() override;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
};

class DailyIndicatorController : public GeneralIndicatorController {
public:
    void Initialize(const levels::LevelInfoPtr& levelInfo) override;
    void GroupSelectedState(Presenter* presenter, const std::vector<Presenter*>& wordsInSelection) override;
};

}  // namespace tessaline::game::presentation::indication
