/*
 * Closes the tutorial and leads into the next level. OnShow unloads the level behind it and shows
 * the button disabled; EnableButtonLater enables it after a delay, and a tap runs PlayNextLevel.
 * The _started flag links the two, so one showing starts one level at most.
 */
#include "screens/menus/tutorial_win_screen.hpp"

#include "app/save/user.hpp"
#include "app/states/level_play_states.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "screens/controls/template_refs.hpp"

namespace tessaline::screens {

using app::ports::analytics::StartLevelPlacement;

void TutorialWinScreen::Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                               std::shared_ptr<app::save::User> user, std::shared_ptr<levels::ILevelLoader> levelLoader,
                               std::shared_ptr<app::states::AppStateMachine> appStateMachine,
                               std::shared_ptr<app::states::IScreenFlow> screenFlow,
                               std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> analytics,
                               std::shared_ptr<app::device::IAudioService> audioService) {
    UIScreen::Inject(std::move(uiService));
    _user = std::move(user);
    _levelLoader = std::move(levelLoader);
    _appStateMachine = std::move(appStateMachine);
    _screenFlow = std::move(screenFlow);
    _analytics = std::move(analytics);
    _audioService = std::move(audioService);
}

void TutorialWinScreen::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIScreen::Deserialize(fields, ctx);
    newGameButton = RefComponent<NewGameButton>(fields, "newGameButton", ctx);
    if (auto it = fields.find("winSfx"); it != fields.end()) winSfx = app::device::AudioClipReference::FromJson(*it);
}

void TutorialWinScreen::OnShow() {
    _started = false;
    if (_audioService && !winSfx.Id().empty()) _audioService->PlaySfx(winSfx);
    // Index 0 is moved on to 1 before the button can be used, so PlayNextLevel does not fetch
    // level 0 again. A higher index is left alone.
    if (_user->LevelIndex() == 0) _user->SetLevelIndex(1);
    auto* label = newGameButton.Get();
    if (label) {
        label->SetButtonText();
        if (auto* b = label->Button()) b->SetInteractable(false);
    }
    _binding.Bind(label ? label->Button() : nullptr, *this, [this] { PlayNextLevel(); });
    _levelLoader->UnloadLevel();
    EnableButtonLater().Forget();
}

void TutorialWinScreen::OnHide() { _binding.Unbind(); }

engine::tasks::Task<void> TutorialWinScreen::EnableButtonLater() {
    co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(Delay, DestroyToken()));
    // A start already under way keeps the button disabled.
    if (_started) co_return;
    if (auto* label = newGameButton.Get())
        if (auto* b = label->Button()) b->SetInteractable(true);
}

void TutorialWinScreen::PlayNextLevel() {
    if (_started) return;
    _started = true;
    if (auto* label = newGameButton.Get())
        if (auto* b = label->Button()) b->SetInteractable(false);
    auto level = _levelLoader->GetLevel(_user->LevelIndex());
    // Saved progress counts as continuing only if the level was found; otherwise a fresh start
    // from the win placement is reported.
    if (_user->HasLevelProgress() && level)
        _analytics->ContinueGame(level->id);
    else
        _analytics->StartLevelEvent(StartLevelPlacement::Win);
    // The local copy keeps the state machine alive and reachable for the last call, even if hiding
    // the screens releases this one.
    auto machine = _appStateMachine;
    _screenFlow->HideAllScreens(false);
    machine->Enter<app::states::GameplayState>();
}

}  // namespace tessaline::screens
