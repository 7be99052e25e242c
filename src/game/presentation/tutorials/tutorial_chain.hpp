#pragma once
// TutorialChain: a chain of authored on-screen tutorial steps (BaseTutorialStep components), numbered by
// their place in `tutorialSteps` and run one at a time in number order. The chain is over when no step
// carries the next number; its end action then runs once. A chain without steps logs an error and never ends.
// Main loop only.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/component.hpp"
#include "engine/ui/canvas_group.hpp"

namespace tessaline::game::presentation {

class TutorialChain;

// One step of a TutorialChain. Derived steps show themselves in RunStep and end themselves with EndStep.
class BaseTutorialStep : public engine::scene::Component {
public:
    static constexpr float FadeDuration = 0.6f;

    engine::ui::CanvasGroup* stepAlpha = nullptr;

    int StepNumber() const { return _stepNumber; }
    void SetStepNumber(int number) { _stepNumber = number; }

    virtual void Init(TutorialChain& chain) { _baseChain = &chain; }
    virtual void RunStep() {}
    // Hides the step and lets the chain go on with the next one.
    virtual void EndStep();
    // Hides the step.
    void DisposeStep();
    // Logs "Tutorial chain error! <stepName><error>" (a derived step calls it before ending itself when an
    // object it needs is missing).
    void TypeErrorLog(const std::string& stepName, const std::string& error);

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    TutorialChain* Chain() const { return _baseChain; }

private:
    TutorialChain* _baseChain = nullptr;
    std::string _stringBuilder;
    int _stepNumber = 0;
};

class TutorialChain : public engine::scene::Component {
public:
    std::vector<BaseTutorialStep*> tutorialSteps;

    void StartTutorial(std::function<void()> onEnd);
    void RunStep(int stepIndex);
    void EndStep();
    void NextStep();

    int CurrentStepIndex() const { return _currentStepIndex; }
    BaseTutorialStep* CurrentStep() const { return _currentStep; }
    const std::function<void()>& OnTutorialEnd() const { return _onTutorialEnd; }

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

private:
    int _currentStepIndex = 0;
    BaseTutorialStep* _currentStep = nullptr;
    std::function<void()> _onTutorialEnd;
};

}  // namespace tessaline::game::presentation
