/*
 * Drives a tutorial description panel from step signals: an announced index picks an entry of the
 * configured list, its texts are looked up asynchronously, and a fade-out, a change of text and a
 * fade-in bring it on screen. The base class owns that flow and the skip button, while the two
 * subclasses supply the list, the signal to follow and the texts to set. The chosen entry is kept
 * in _tutorialDescription, where the callback at the end of the fade-out picks it up. Started
 * fades collect in _sequences so that a skip can kill them.
 */
#include "game/presentation/tutorials/tutorial_description_view.hpp"

#include <fmt/format.h>

#include "app/signals/feature_signals.hpp"
#include "engine/localization/placeholders.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tweener.hpp"
#include "foundation/localization/localization_entry_extensions.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "game/presentation/template_fields.hpp"

namespace tessaline::game::presentation::tutorials {

namespace {
using app::content::TutorialDescription;
using app::signals::TutorialSignals;
namespace tw = engine::tween;
auto Log() { return foundation::logging::LogManager::GetLogger("TutorialDescriptionView"); }
}  // namespace

void TutorialDescriptionViewBase::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    stepsText = fields::ComponentAt<engine::ui::Text>(f, "stepsText", ctx);
    title = fields::ComponentAt<engine::ui::Graphic>(f, "title", ctx);
    description = fields::ComponentAt<engine::ui::Graphic>(f, "description", ctx);
    stepDescription = fields::ComponentAt<engine::ui::Text>(f, "stepDescription", ctx);
    skipButton = fields::ComponentAt<engine::ui::Button>(f, "skipButton", ctx);
}

void TutorialDescriptionViewBase::Initialize(
    std::shared_ptr<engine::signals::SignalBus> signalBus,
    const std::shared_ptr<app::config::GeneralSettingsConfigProvider>& generalSettingsConfigProvider,
    std::shared_ptr<const app::content::TutorialDescriptionConfig> tutorialDescriptionConfig) {
    _signalBus = std::move(signalBus);
    _tutorialDescriptionConfig = std::move(tutorialDescriptionConfig);
    // Keeps a copy, so a later change in the provider does not reach this panel. Without a
    // provider the optional stays empty and OnEnable hides the skip button.
    if (generalSettingsConfigProvider) _generalSettingsConfig = generalSettingsConfigProvider->GetConfigInstance();
}

void TutorialDescriptionViewBase::OnEnable() {
    // The settings are not part of this check: the panel can run without them.
    if (!_signalBus || !_tutorialDescriptionConfig) {
        foundation::logging::LogError(Log(), "{0} was enabled before Initialize; it shows nothing",
                                      GetSceneObject().GetName());
        return;
    }
    _stepSubscription = SubscribeStep(*_signalBus, [this](int index) { SetupTutorialView(index); });
    if (skipButton) {
        // Remembers which button got the listener, because skipButton is a public field and may
        // point elsewhere by the time OnDisable removes it.
        _boundButton = skipButton;
        // A listener, not an await: an earlier listener of the same click may destroy the view, and removal
        // takes effect at the next click.
        _skipListener = skipButton->onClick.AddListener([this, life = std::weak_ptr<int>(GetLifeToken())] {
            if (!life.expired()) OnSkipButtonClick();
        });
        skipButton->GetSceneObject().SetActive(_generalSettingsConfig && _generalSettingsConfig->tutorial_skip_enable);
    }
    // FirstStep only constructs the signal and does not fire it, so the subscription above stays
    // silent and step 0 needs this direct call.
    SetupTutorialView(FirstStep());
}

void TutorialDescriptionViewBase::OnDisable() {
    _stepSubscription.reset();
    // A listener id of 0 stands for none, as after a refused OnEnable or with no button authored.
    // Removing the old listener keeps a re-enabled panel from handling one click twice.
    if (auto* button = _boundButton.Get(); button && _skipListener) button->onClick.RemoveListener(_skipListener);
    _boundButton = nullptr;
    _skipListener = 0;
}

// The key is taken by value because the coroutine reads it again after the await, when the
// caller's argument may be gone. Returning the key keeps the counter usable: StepsKey itself holds
// the "{0}" that is filled in later.
engine::tasks::Task<std::string> TutorialDescriptionViewBase::Lookup(std::string key) {
    std::string text = co_await engine::scene::UntilDestroyed(
        *this, foundation::localization::LocalizationEntryExtensions::GetLocalizedString(key));
    if (text.empty()) {
        foundation::logging::LogWarning(Log(), "No text for the key \"{0}\"; the key is shown", key);
        text = key;
    }
    co_return text;
}

void TutorialDescriptionViewBase::SetupTutorialView(int animationIndex) {
    SetupTutorialViewAsync(animationIndex).Forget();
}

engine::tasks::Task<void> TutorialDescriptionViewBase::SetupTutorialViewAsync(int animationIndex) {
    const auto& list = Descriptions();
    if (animationIndex < 0 || animationIndex >= static_cast<int>(list.size())) {
        foundation::logging::LogWarning(Log(), "{0}: no description for step {1} (the list holds {2})",
                                        GetSceneObject().GetName(), animationIndex, list.size());
        co_return;
    }
    // Stored before the lookups, so a fade-out of an earlier step that ends from now on sets this
    // step's texts.
    _tutorialDescription = list[static_cast<std::size_t>(animationIndex)];
    // A local copy, since another step may replace the member during the awaits below.
    const TutorialDescription step = *_tutorialDescription;
    // The total is the last entry's Step, not the number of entries: Step 2 in a list that ends
    // with Step 5 gives "2/5". It is read before the awaits, after which the list is no longer
    // touched.
    const int lastStep = list.back().Step;

    // Needed here only for the comparison with the shown text; SetTextsAsync looks it up again
    // after the fade-out.
    const std::string text = co_await Lookup(step.LocalizationKeyDescription);
    const std::string counter = co_await Lookup(StepsKey);
    if (stepsText)
        stepsText->SetText(
            engine::localization::FillPlaceholders(counter, {fmt::format("{}/{}", step.Step, lastStep)}));

    // Compares the texts, not the keys, so two steps with the same wording do not fade either.
    // Without a stepDescription there is nothing to compare and the fade runs.
    if (stepDescription && stepDescription->GetText() == text) co_return;
    auto sequence = Fade(0.0f, FadeOutDuration);
    // Appended after the fades, so the texts change once both graphics have reached alpha 0.
    sequence->AppendCallback([this] { SetLocalizedDescription(); });
    _sequences.push_back(std::move(sequence));
    if (skipButton) skipButton->SetInteractable(true);
}

void TutorialDescriptionViewBase::SetLocalizedDescription() { SetLocalizedDescriptionAsync().Forget(); }

engine::tasks::Task<void> TutorialDescriptionViewBase::SetLocalizedDescriptionAsync() {
    if (!_tutorialDescription) co_return;
    // The fade-in waits for this task, so it starts only when the new texts are in place.
    co_await SetTextsAsync(*_tutorialDescription);
    _sequences.push_back(Fade(1.0f, FadeInDuration));
}

// title and description together, from their current alpha.
tw::SequencePtr TutorialDescriptionViewBase::Fade(float alpha, float duration) {
    auto sequence = tw::TweenManager::Current().CreateSequence();
    // The first graphic present is appended and the other joined to it, so they run side by side:
    // a fade-out of both takes 0.15 s, not 0.3 s.
    bool first = true;
    for (auto* graphic : {title, description}) {
        if (!graphic) continue;
        // The tween may outlive the graphic, so both lambdas check an ObjectPtr at each call
        // instead of keeping the raw pointer.
        engine::scene::ObjectPtr<engine::ui::Graphic> target = graphic;
        auto fade = std::make_shared<tw::Tweener<float>>([target] { return target ? target->color.a : 0.0f; },
                                                         [target](const float& a) {
                                                             if (auto* g = target.Get()) g->color.a = a;
                                                         },
                                                         alpha, duration);
        if (first)
            sequence->Append(std::move(fade));
        else
            sequence->Join(std::move(fade));
        first = false;
    }
    // With neither graphic, a pause of the same length stands in, so an appended callback keeps
    // its timing.
    if (first) sequence->AppendInterval(duration);
    // The fade-out's callback captures this, so the sequence is linked to a token that is a member
    // of the component.
    sequence->SetLink(_tweensOwner);
    return sequence;
}

void TutorialDescriptionViewBase::OnSkipButtonClick() { HandleSkipAsync().Forget(); }

engine::tasks::Task<void> TutorialDescriptionViewBase::HandleSkipAsync() {
    // Locked before the wait, so further presses during the 500 ms do not send a second signal.
    // The next step that fades unlocks it.
    if (skipButton) skipButton->SetInteractable(false);
    if (!_sequences.empty()) {
        // Only this panel's fades: the rest of the game keeps its tweens.
        for (auto& sequence : _sequences)
            if (sequence) sequence->Kill();
        _sequences.clear();
    }
    co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(Delay, DestroyToken()));
    if (_signalBus) _signalBus->Fire<TutorialSignals::SkipTutorial>();
}

// ---- TutorialDescriptionView

void TutorialDescriptionView::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    TutorialDescriptionViewBase::Deserialize(f, ctx);
    stepTitle = fields::ComponentAt<engine::ui::Text>(f, "stepTitle", ctx);
}

// Config() is not checked for null: step setup starts only from OnEnable or its subscription, both
// past the check for a config.
const std::vector<TutorialDescription>& TutorialDescriptionView::Descriptions() const {
    return Config()->TutorialDescriptions();
}

engine::signals::Subscription TutorialDescriptionView::SubscribeStep(engine::signals::SignalBus& bus,
                                                                     std::function<void(int)> setup) {
    return bus.Subscribe<TutorialSignals::ShowHand>(
        [setup = std::move(setup)](const TutorialSignals::ShowHand& s) { setup(s.AnimationIndex); });
}

int TutorialDescriptionView::FirstStep() const { return TutorialSignals::ShowHand(0).AnimationIndex; }

engine::tasks::Task<void> TutorialDescriptionView::SetTextsAsync(TutorialDescription step) {
    // The lookups run one after the other, and each widget is tested after its await, just before
    // it is written.
    const std::string stepTitleText = co_await Lookup(step.LocalizationKeyTitle);
    if (stepTitle) stepTitle->SetText(stepTitleText);
    const std::string stepDescriptionText = co_await Lookup(step.LocalizationKeyDescription);
    if (stepDescription) stepDescription->SetText(stepDescriptionText);
}

// ---- TutorialDescriptionViewVersion3

const std::vector<TutorialDescription>& TutorialDescriptionViewVersion3::Descriptions() const {
    return Config()->TutorialDescriptionsVersion3();
}

engine::signals::Subscription TutorialDescriptionViewVersion3::SubscribeStep(engine::signals::SignalBus& bus,
                                                                             std::function<void(int)> setup) {
    return bus.Subscribe<TutorialSignals::ShowHandVersion3>(
        [setup = std::move(setup)](const TutorialSignals::ShowHandVersion3& s) { setup(s.AnimationIndex); });
}

// The empty first word has no effect on the result, as only the index is read.
int TutorialDescriptionViewVersion3::FirstStep() const {
    return TutorialSignals::ShowHandVersion3(0, std::string()).AnimationIndex;
}

engine::tasks::Task<void> TutorialDescriptionViewVersion3::SetTextsAsync(TutorialDescription step) {
    const std::string stepDescriptionText = co_await Lookup(step.LocalizationKeyDescription);
    if (stepDescription) stepDescription->SetText(stepDescriptionText);
}

}  // namespace tessaline::game::presentation::tutorials
