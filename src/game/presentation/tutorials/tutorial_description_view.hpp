#pragma once
// The description panels of the first-level tutorial, one per tutorial form:
//   TutorialDescriptionView          the classic steps: follows TutorialSignals.ShowHand and shows the step's
//                                    title (`stepTitle`) and description (`stepDescription`).
//   TutorialDescriptionViewVersion3  the word-queue steps: follows TutorialSignals.ShowHandVersion3 and shows
//                                    the step's description only.
// Every step sets the counter `stepsText` to the localised "Step {0}" with "<step>/<last step>" in place of
// "{0}". A step whose description text is not the one shown fades `title` and `description` out (0.15 s),
// sets the texts, fades them back in (0.2 s) and makes the skip button interactable; a step announced again
// with the same text only updates the counter. Skip: the button locks at once, the panel's own fades are
// killed (no other tween of the game), and TutorialSignals.SkipTutorial fires 500 ms later.
//
// Initialize before the panel is enabled; enabling shows step 0 and shows the skip button only when the
// remote `tutorial_skip_enable` was on at Initialize. An index without a description is logged and changes
// nothing. A text key the tables lack shows the key. The fades and lookups end with the component. Main loop
// only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/config/config_providers.hpp"
#include "app/content/presentation_configs.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tween/lifetime_token.hpp"
#include "engine/tween/sequence.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::game::presentation::tutorials {

class TutorialDescriptionViewBase : public engine::scene::Component {
public:
    // Pause between the skip press and the skip signal, in milliseconds.
    static constexpr int Delay = 500;
    static constexpr float FadeOutDuration = 0.15f;
    static constexpr float FadeInDuration = 0.2f;
    // Localisation key of the step counter.
    static constexpr const char* StepsKey = "Step {0}";

    // Authored.
    engine::ui::Text* stepsText = nullptr;
    engine::ui::Graphic* title = nullptr;
    engine::ui::Graphic* description = nullptr;
    engine::ui::Text* stepDescription = nullptr;
    engine::ui::Button* skipButton = nullptr;

    void Initialize(std::shared_ptr<engine::signals::SignalBus> signalBus,
                    const std::shared_ptr<app::config::GeneralSettingsConfigProvider>& generalSettingsConfigProvider,
                    std::shared_ptr<const app::content::TutorialDescriptionConfig> tutorialDescriptionConfig);

    // The skip button's handler (also what a tap on it runs).
    void OnSkipButtonClick();
    // Sets the texts of the current step and fades them in (the end of a step's fade-out).
    void SetLocalizedDescription();

    // The description of the step shown last (none before the first step).
    const std::optional<app::content::TutorialDescription>& CurrentDescription() const { return _tutorialDescription; }
    // The fades started since the last skip, in order.
    const std::vector<engine::tween::SequencePtr>& Sequences() const { return _sequences; }

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

    // The panel's description list.
    virtual const std::vector<app::content::TutorialDescription>& Descriptions() const = 0;
    // Subscribes the panel's step signal; `setup` takes the announced index.
    virtual engine::signals::Subscription SubscribeStep(engine::signals::SignalBus& bus,
                                                        std::function<void(int)> setup) = 0;
    // Makes the step signal of step 0 (which also sets the shared current animation index) and answers 0.
    virtual int FirstStep() const = 0;
    // Sets the panel's texts of `step`, awaiting each lookup.
    virtual engine::tasks::Task<void> SetTextsAsync(app::content::TutorialDescription step) = 0;

    engine::tasks::Task<std::string> Lookup(std::string key);
    const app::content::TutorialDescriptionConfig* Config() const { return _tutorialDescriptionConfig.get(); }

private:
    void SetupTutorialView(int animationIndex);
    engine::tasks::Task<void> SetupTutorialViewAsync(int animationIndex);
    engine::tasks::Task<void> SetLocalizedDescriptionAsync();
    engine::tasks::Task<void> HandleSkipAsync();
    engine::tween::SequencePtr Fade(float alpha, float duration);

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<const app::content::TutorialDescriptionConfig> _tutorialDescriptionConfig;
    std::optional<app::config::GeneralSettingsConfig> _generalSettingsConfig;
    std::optional<app::content::TutorialDescription> _tutorialDescription;
    std::vector<engine::tween::SequencePtr> _sequences;
    engine::tween::LifetimeToken _tweensOwner;
    std::optional<engine::signals::Subscription> _stepSubscription;
    engine::scene::ObjectPtr<engine::ui::Button> _boundButton;
    int _skipListener = 0;
};

class TutorialDescriptionView final : public TutorialDescriptionViewBase {
public:
    engine::ui::Text* stepTitle = nullptr;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    const std::vector<app::content::TutorialDescription>& Descriptions() const override;
    engine::signals::Subscription SubscribeStep(engine::signals::SignalBus& bus,
                                                std::function<void(int)> setup) override;
    int FirstStep() const override;
    engine::tasks::Task<void> SetTextsAsync(app::content::TutorialDescription step) override;
};

class TutorialDescriptionViewVersion3 final : public TutorialDescriptionViewBase {
protected:
    const std::vector<app::content::TutorialDescription>& Descriptions() const override;
    engine::signals::Subscription SubscribeStep(engine::signals::SignalBus& bus,
                                                std::function<void(int)> setup) override;
    int FirstStep() const override;
    engine::tasks::Task<void> SetTextsAsync(app::content::TutorialDescription step) override;
};

}  // namespace tessaline::game::presentation::tutorials
