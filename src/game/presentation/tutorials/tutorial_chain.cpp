/*
 * Runs tutorial steps one after another. StartTutorial numbers the steps and runs number 0; a step
 * that finishes calls its own EndStep, which hides it and passes control to the chain, and the
 * chain raises the index and runs the step with that number. When no step has the number, the
 * stored end action is called.
 */
#include "game/presentation/tutorials/tutorial_chain.hpp"

#include <nlohmann/json.hpp>

#include "app/utils/log_text_color_extension.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::game::presentation {

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger("TutorialChain"); }
}  // namespace

void BaseTutorialStep::EndStep() {
    GetSceneObject().SetActive(false);
    // The chain is known once Init has run; before that the step just hides itself.
    if (_baseChain) _baseChain->EndStep();
}

void BaseTutorialStep::DisposeStep() { GetSceneObject().SetActive(false); }

void BaseTutorialStep::TypeErrorLog(const std::string& stepName, const std::string& error) {
    using app::utils::ColorType;
    using app::utils::LogTextColorExtension;
    // The builder is a member kept between calls, so the previous message must be cleared first.
    _stringBuilder.clear();
    _stringBuilder += LogTextColorExtension::Colored("Tutorial chain error! ", ColorType::Red);
    _stringBuilder += LogTextColorExtension::Colored(stepName, ColorType::Lime);
    _stringBuilder += LogTextColorExtension::Colored(error, ColorType::Yellow);
    foundation::logging::LogError(Log(), "{0}", _stringBuilder);
}

void BaseTutorialStep::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    if (auto it = fields.find("stepAlpha"); it != fields.end() && it->is_string())
        stepAlpha = ctx.GetComponent<engine::ui::CanvasGroup>(it->get<std::string>());
}

void TutorialChain::StartTutorial(std::function<void()> onEnd) {
    if (tutorialSteps.empty()) {
        foundation::logging::LogError(Log(), "Can't start {0} tutorial! No steps provided", GetSceneObject().GetName());
        return;
    }
    // Numbers follow list positions. A null entry leaves a gap, and the chain ends when it reaches
    // that number.
    for (std::size_t i = 0; i < tutorialSteps.size(); ++i)
        if (tutorialSteps[i]) tutorialSteps[i]->SetStepNumber(static_cast<int>(i));
    _onTutorialEnd = std::move(onEnd);
    _currentStepIndex = 0;
    RunStep(0);
}

void TutorialChain::RunStep(int stepIndex) {
    // Hides a step left over from NextStep or an earlier run before the new one is chosen.
    if (_currentStep) _currentStep->DisposeStep();
    _currentStep = nullptr;
    for (auto* step : tutorialSteps)
        if (step && step->StepNumber() == stepIndex) {
            _currentStep = step;
            break;
        }
    // The end action is emptied before it is called, so it can start the chain again without its
    // new end action being wiped.
    if (!_currentStep) {
        // The chain is over; its end runs once.
        if (auto onEnd = std::exchange(_onTutorialEnd, {})) onEnd();
        return;
    }
    // Init must come first, as it gives the step the chain that EndStep reports to. The current
    // step is already set by now, so a step may end itself inside RunStep.
    _currentStep->Init(*this);
    _currentStep->RunStep();
}

void TutorialChain::EndStep() {
    if (_currentStep) _currentStep->DisposeStep();
    // Cleared so that RunStep does not dispose of the same step again.
    _currentStep = nullptr;
    RunStep(++_currentStepIndex);
}

void TutorialChain::NextStep() { RunStep(++_currentStepIndex); }

void TutorialChain::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    // Paths that give no step component are dropped, so later steps move up and the numbering has
    // no gap.
    tutorialSteps.clear();
    if (auto it = fields.find("tutorialSteps"); it != fields.end() && it->is_array())
        for (const auto& p : *it)
            if (p.is_string())
                if (auto* step = ctx.GetComponent<BaseTutorialStep>(p.get<std::string>()))
                    tutorialSteps.push_back(step);
}

}  // namespace tessaline::game::presentation
