#include "features/daily_bonus/screens/daily_tutorials.hpp"

#include <fmt/format.h>

#include "app/save/user.hpp"
#include "engine/scene/scene_object.hpp"
#include "features/daily_bonus/clues/clue_text.hpp"
#include "features/daily_bonus/daily/daily_challenge_manager.hpp"
#include "features/daily_bonus/screens/daily_texts.hpp"
#include "game/core/field/i_game_play_field_handler.hpp"
#include "screens/controls/ui_build.hpp"

namespace tessaline::features::daily_bonus {

namespace ub = screens::ui_build;
using app::save::TutorialType;
using engine::scene::Color;

void DailyTutorialDialog::Inject(Dependencies deps) {
    _deps = std::move(deps);
    UIDialog::Inject(_deps.Get<foundation::ui_core::IUiService>());
}

void DailyTutorialDialog::Awake() {
    UIQuorvelDialog::Awake();
    auto* panel = GetSceneObject().Find("Panel");
    if (!panel) panel = &ub::Stretched(GetSceneObject(), "Panel");
    auto& card = ub::Placed(*panel, "Card", {0.5f, 0.5f}, {0, 40}, {900, 760});
    ub::AddImage(card, Color(1, 1, 1, 1), 44);
    _title =
        &ub::AddText(ub::Placed(card, "Title", {0.5f, 1}, {0, -110}, {820, 120}), "", 60, ub::Hex("#3C8DDE"), true);
    _body = &ub::AddText(ub::Placed(card, "Body", {0.5f, 0.5f}, {0, 10}, {800, 320}), "", 42, ub::Hex("#212B3D"));
    _body->SetWrap(true);
    _continueButton = &ub::AddButton(ub::Placed(card, "ContinueButton", {0.5f, 0}, {0, 120}, {600, 150}),
                                     clue_text::Lookup("Continue"), ub::Hex("#3C8DDE"), Color(1, 1, 1, 1), 56);
}

const std::string& DailyTutorialDialog::TitleText() const {
    static const std::string none;
    return _title ? _title->GetText() : none;
}
const std::string& DailyTutorialDialog::BodyText() const {
    static const std::string none;
    return _body ? _body->GetText() : none;
}

void DailyTutorialDialog::SetTexts(const std::string& title, const std::string& body) {
    if (_title) _title->SetText(title);
    if (_body) _body->SetText(body);
}

void DailyTutorialDialog::OnShow() {
    _closing = false;
    _continueBinding.Bind(_continueButton, *this, [this] { OnContinue(); });
}

void DailyTutorialDialog::OnHide() { _continueBinding.Unbind(); }

void DailyTutorialDialog::Close() {
    if (_closing) return;
    _closing = true;
    _continueBinding.Unbind();
    OnHideScreenAsync().Forget();
}

// ---- greeting

void DailyChallengeGreetingTutorial::OnShow() {
    DailyTutorialDialog::OnShow();
    auto manager = _deps.Get<DailyChallengeManager>();
    const auto today = manager->LocalToday();
    SetTexts(fmt::format("{0} {1}", daily_texts::MonthName(today.Month()), today.Year()),
             clue_text::Lookup("daily_greeting_text"));
    _deps.Get<app::save::User>()->CompleteDailyChallengeTutorial(TutorialType::DailyChallengeGreeting);
    manager->GetDailyChallengeAnalytics().SendAnnouncePopupShow();
}

void DailyChallengeGreetingTutorial::OnContinue() {
    if (_closing) return;
    _deps.Get<DailyChallengeManager>()->GetDailyChallengeAnalytics().SendAnnouncePopupAction(Action);
    Close();
}

// ---- calendar tutorial

void DailyChallengeMenuTutorial::OnShow() {
    DailyTutorialDialog::OnShow();
    _step = FirstStep;
    _stepTimePassed = 0;
    _deps.Get<app::states::TickableManager>()->ResetElapsedTime();
    ShowStep();
}

void DailyChallengeMenuTutorial::ShowStep() {
    static const char* const titles[] = {"daily_tutorial_day_title", "daily_tutorial_trophy_title",
                                         "daily_tutorial_start_title"};
    static const char* const bodies[] = {"daily_tutorial_day_text", "daily_tutorial_trophy_text",
                                         "daily_tutorial_start_text"};
    const int i = std::clamp(_step - FirstStep, 0, StepCount - 1);
    SetTexts(clue_text::Lookup(titles[i]), clue_text::Lookup(bodies[i]));
}

void DailyChallengeMenuTutorial::OnContinue() {
    if (_closing) return;
    _stepTimePassed += _deps.Get<app::states::TickableManager>()->GetElapsedTime();
    _deps.Get<DailyChallengeManager>()->GetDailyChallengeAnalytics().SendTutorialStep(_step, _stepTimePassed);
    _stepTimePassed = 0;
    if (_step < FirstStep + StepCount - 1) {
        ++_step;
        ShowStep();
        return;
    }
    // Passing the calendar tutorial records the greeting too when it is missing.
    _deps.Get<app::save::User>()->CompleteDailyChallengeTutorial(TutorialType::DailyChallengeMenu);
    Close();
}

// ---- in-level popup

void DailyChallengeInLevelTutorial::OnShow() {
    DailyTutorialDialog::OnShow();
    SetTexts(clue_text::Lookup("daily_in_level_title"), clue_text::Lookup("daily_in_level_text"));
    if (auto* field = _deps.Get<DailyChallengeManager>()->GamePlayFieldManager()) field->BlockInteractions(true);
}

void DailyChallengeInLevelTutorial::OnContinue() {
    if (_closing) return;
    _deps.Get<app::save::User>()->CompleteDailyChallengeTutorial(TutorialType::DailyChallengeLevel);
    if (auto* field = _deps.Get<DailyChallengeManager>()->GamePlayFieldManager()) field->BlockInteractions(false);
    Close();
}

}  // namespace tessaline::features::daily_bonus
