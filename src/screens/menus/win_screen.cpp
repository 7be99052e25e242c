/*
 * Drives the screen shown after a win, from filling its labels to leaving for the next level or
 * the main menu. Awake and OnShow share the label and score-table helpers; OnShow then chooses the
 * plain or event layout, plays the matching clip, clears the level progress and unloads the level.
 * Both exits pass through BeginExit, whose _exiting flag lets one of them through, and go on in
 * free coroutines. The event layout adds two routes: collecting waits for its animation and then
 * joins PlayNextLevel, while a multiplied reward brings back the plain next button. OnHide undoes
 * the bindings and subscriptions made in OnShow.
 */
#include "screens/menus/win_screen.hpp"

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "screens/controls/localize_string_event.hpp"
#include "screens/controls/localized_text.hpp"
#include "screens/controls/template_refs.hpp"

namespace tessaline::screens {

using app::ports::ads::InterstitialPlacement;
using app::ports::analytics::StartLevelPlacement;

namespace {

// The exits run on after the screen is gone: they hold the services, never the screen.
engine::tasks::Task<void> NextLevel(std::shared_ptr<app::states::AppStateMachine> machine,
                                    std::shared_ptr<app::config::GeneralSettingsConfigProvider> settings,
                                    std::shared_ptr<app::save::User> user,
                                    std::shared_ptr<app::ports::ads::AdsServiceDecorator> ads,
                                    std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> analytics) {
    // Enter is called before the ad is awaited, and the start event is sent after the ad task has
    // finished, or straight away when no ad is due.
    machine->Enter<app::states::GameplayState>();
    // The comparison is strict: with a minimum of 5, a level index of 5 brings no ad and 6 does.
    if (settings->GetConfigInstance().AdMinimumLevel() < user->LevelIndex())
        co_await ads->ShowInterstitialAsync(InterstitialPlacement::ResultStart, false);
    analytics->StartLevelEvent(StartLevelPlacement::Win);
}

// The order is the reverse of NextLevel: the ad comes first, while the screen is still up, and the
// state changes last.
engine::tasks::Task<void> MainMenu(std::shared_ptr<app::states::AppStateMachine> machine,
                                   std::shared_ptr<app::states::IScreenFlow> screenFlow,
                                   std::shared_ptr<app::ports::ads::AdsServiceDecorator> ads) {
    co_await ads->ShowInterstitialAsync(InterstitialPlacement::ResultMain, false);
    // Hiding comes before Enter, so a screen that the new state shows on entry cannot be caught by
    // this call.
    screenFlow->HideAllScreens(false);
    machine->Enter<app::states::MainMenuState>();
}

}  // namespace

// The services are moved into _deps first, and the base class is served from there, because the
// parameter is no longer usable after the move.
void WinScreen::Inject(Dependencies deps) {
    _deps = std::move(deps);
    UIScreen::Inject(_deps.Get<foundation::ui_core::IUiService>());
}

void WinScreen::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIScreen::Deserialize(fields, ctx);
    newGameButton = RefComponent<NewGameButton>(fields, "newGameButton", ctx);
    eventNewGameButton = RefComponent<NewGameButton>(fields, "eventNewGameButton", ctx);
    multiplierEventButton = RefComponent<engine::ui::Button>(fields, "multiplierEventButton", ctx);
    goToMainMenuButton = RefComponent<engine::ui::Button>(fields, "goToMainMenuButton", ctx);
    levelText = RefComponent<engine::ui::Text>(fields, "levelText", ctx);
    percentText = RefComponent<engine::ui::Text>(fields, "percentText", ctx);
    loader = RefObject(fields, "loader", ctx);
    levelTextOnButton = RefObject(fields, "levelTextOnButton", ctx);
    eventWinView = RefObject(fields, "eventWinView", ctx);
    eventGiftEffect = RefObject(fields, "eventGiftEffect", ctx);
    stagePoint = RefObject(fields, "stagePoint", ctx);
    confetti = RefObject(fields, "confetti", ctx);
    // Cleared first, so reading the fields again does not double the list. Objects without a
    // ScoreView are dropped, so front() and back() in SetupScoreViews refer to real tables.
    scoreViews.clear();
    for (auto& view : RefObjects(fields, "scoreViews", ctx))
        if (auto* table = view->GetComponent<game::presentation::ScoreView>()) scoreViews.emplace_back(table);
    animation = RefComponent<engine::anim::AnimationComponent>(fields, "animation", ctx);
    if (auto it = fields.find("winSfx"); it != fields.end()) winSfx = app::device::AudioClipReference::FromJson(*it);
}

// The event view is tested first, then the score feature: score on with the event view on gives
// "winScreenScoreWithEventShow", and both off gives "winScreenShow".
const char* WinScreen::OpeningClip(bool scoreEnabled, bool eventViewOn) {
    if (eventViewOn) return scoreEnabled ? "winScreenScoreWithEventShow" : "winScreenEventShow";
    return scoreEnabled ? "winScreenScoreShow" : "winScreenShow";
}

void WinScreen::Awake() {
    UIScreen::Awake();
    // The labels and the score tables are filled before the fade-in shows them (OnShow runs after the fade).
    KeepLevelTextKey();
    // Needs the key kept just above; the template would be empty if the two calls changed places.
    SetLevelText();
    if (auto* b = newGameButton.Get()) b->SetButtonTextNow();
    if (auto* b = eventNewGameButton.Get()) b->SetButtonTextNow();
    SetupScoreViews();
}

void WinScreen::OnShow() {
    // The authored label text, kept for locale changes ("{0}" is filled again from it).
    KeepLevelTextKey();
    SetActive(confetti, true);
    // A screen shown again after an exit must be able to leave again, since BeginExit refuses
    // while this flag is set.
    _exiting = false;
    _nextBinding.Bind(newGameButton ? newGameButton->Button() : nullptr, *this, [this] { PlayNextLevel(); });
    _menuBinding.Bind(goToMainMenuButton.Get(), *this, [this] { GoToMainMenu(); });
    // Each showing gets its own source. CollectAndContinue takes a token from it, and OnHide
    // cancels it.
    _cancellation.emplace();
    if (!winSfx.Id().empty()) _deps.Get<app::device::IAudioService>()->PlaySfx(winSfx);
    SetPercentState();
    SetLevelText();
    if (auto* b = newGameButton.Get()) b->SetButtonText();
    if (auto* b = eventNewGameButton.Get()) b->SetButtonText();
    // The finish-level milestone, with the already advanced level index.
    _deps.Get<app::ports::analytics::IUAService>()->SendUaFinishLevelAnalyticEvent(
        _deps.Get<app::save::User>()->LevelIndex());
    // Turns on again the two buttons that BeginExit disabled during an earlier showing.
    SetUpButtonView();
    SetUpEventView();
    // Bound once the event view is set up: the collect button takes its parts when first shown.
    _eventNextBinding.Bind(eventNewGameButton ? eventNewGameButton->Button() : nullptr, *this,
                           [this] { OnEventNewGameButtonClick(); });
    _multiplierBinding.Bind(multiplierEventButton.Get(), *this, [this] { OnMultiplierEventButtonClick(); });
    SetupScoreViews();
    // Read only after SetUpEventView has set the activity. An inactive parent also counts as no
    // event view, so the clip matches what can really be seen.
    const bool eventViewOn = eventWinView && eventWinView->IsActiveInHierarchy();
    if (auto* clips = animation.Get())
        clips->Play(OpeningClip(_deps.Get<app::config::ScoreAndComboConfigProvider>()->GetConfigInstance().Enable(),
                                eventViewOn));
    _deps.Get<app::save::User>()->ClearLevelProgress();
    _deps.Get<levels::ILevelLoader>()->UnloadLevel();
    SetActive(stagePoint, _deps.Get<app::ports::events::IEventService>()->HasFinishedStages());

    if (auto* settings = engine::localization::LocalizationSettings::Instance()) {
        // The label is filled again 300 ms after a locale change, from the kept key and not from
        // its present text, where {0} has already been replaced.
        _localeChanged = settings->SubscribeSelectedLocaleChanged([this](const auto&) {
            // The screen is passed as a parameter, not captured: this lambda is a temporary, and
            // its captures would be gone when the coroutine resumes, while parameters are copied
            // into the coroutine frame.
            [](WinScreen* self) -> engine::tasks::Task<void> {
                co_await engine::scene::UntilDestroyed(*self, engine::tasks::Delay(Delay, self->DestroyToken()));
                self->SetLevelText();
            }(this)
                                       .Forget();
        });
    }
}

void WinScreen::OnHide() {
    _nextBinding.Unbind();
    _menuBinding.Unbind();
    _eventNextBinding.Unbind();
    _multiplierBinding.Unbind();
    // Cancel must come before the reset, so that a token already handed to CollectAndContinue
    // reports the cancellation after the source is gone.
    if (_cancellation) _cancellation->Cancel();
    _cancellation.reset();
    _localeChanged.reset();
}

// The authored text is the entry's key (a label that follows the locale holds it in its event).
void WinScreen::KeepLevelTextKey() {
    auto* label = levelText.Get();
    // The first key found is kept for good. Awake and OnShow both call this, and by the second
    // call the label may hold a filled text such as "Level 7", which has no {0} left to replace.
    if (!label || !_levelTextTemplate.empty()) return;
    auto* event = label->GetSceneObject().GetComponent<LocalizeStringEvent>();
    _levelTextTemplate = event && !event->key.empty() ? event->key : label->GetText();
}

void WinScreen::SetLevelText() {
    // The stored index already points at the next level, so one is taken off: an index of 8 shows
    // 7 as the level just won.
    SetLocalizedLabel(levelText, _levelTextTemplate, _deps.Get<app::save::User>()->LevelIndex() - 1);
}

// Writes the line only if the setting is on and the previous level is known and of the Default
// type; otherwise percentText keeps the text it has. The figure is computed for the level just
// won, hence the same minus one as in SetLevelText.
void WinScreen::SetPercentState() {
    const auto& previous = _deps.Get<app::save::User>()->PreviousLevelInfo();
    if (!_deps.Get<app::config::PercentStatisticsConfigProvider>()->GetConfigInstance().WinFakesStatistics() ||
        !previous || previous->levelType != levels::LevelType::Default)
        return;
    SetLocalizedLabel(
        percentText, "You are better than {0}% of players!",
        app::config::PercentStatisticsConfig::GetWinStatisticNumber(_deps.Get<app::save::User>()->LevelIndex() - 1));
}

void WinScreen::SetupScoreViews() {
    const bool enabled = _deps.Get<app::config::ScoreAndComboConfigProvider>()->GetConfigInstance().Enable();
    // Every table is hidden first and one is turned on afterwards, so repeated calls never leave
    // two showing. With the feature off, all of them stay hidden. With three tables, a plain win
    // shows the first and an event win the third; a single table serves both cases.
    for (auto& view : scoreViews) {
        if (auto* table = view.Get()) {
            if (enabled) table->Initialize(_deps.Get<app::ports::score::IScoreService>());
            table->GetSceneObject().SetActive(false);
        }
    }
    // The first table, or the last beside the event view.
    if (enabled && !scoreViews.empty())
        if (auto* shown = (EventFlag() ? scoreViews.back() : scoreViews.front()).Get())
            shown->GetSceneObject().SetActive(true);
}

// The pointers are tested from left to right before they are used, so a win with no event record
// simply gives false. A level that collected nothing also counts as a plain win. The answer needs
// no view, which lets SetupScoreViews use it in Awake, before SetUpEventView has run.
bool WinScreen::EventFlag() const {
    if (!_deps.Get<app::ports::events::IEventService>()->Enable()) return false;
    const auto& info = _deps.Get<app::save::User>()->EventData().WinScreenEvent();
    return info && info->GetEventInfo() && info->GetEventInfo()->StartPopupShowed() &&
           info->CollectedResourcesOnLevel() != 0;
}

app::ports::events::IEventWinView* WinScreen::EventWinView() const {
    auto* view = eventWinView.Get();
    return view ? view->GetComponent<app::ports::events::IEventWinView>() : nullptr;
}

void WinScreen::SetUpEventView() {
    auto events = _deps.Get<app::ports::events::IEventService>();
    auto content = _deps.Get<app::ports::events::EventResourceLoader>();
    // With events off nothing is touched, and the objects keep the activity they already have.
    if (!events->Enable()) return;
    const auto& info = _deps.Get<app::save::User>()->EventData().WinScreenEvent();
    std::shared_ptr<app::content::EventResources> resources;
    if (EventFlag()) {
        const auto& loaded = content->CurrentEventsResources();
        // A lookup by event id may find nothing; resources then stays null and the plain layout is
        // used.
        if (auto it = loaded.find(info->GetEventInfo()->EventId()); it != loaded.end()) resources = it->second;
    }
    auto* view = EventWinView();
    // Both the loaded resources and the view component are required. If either is missing, the
    // plain next button is shown, so the player always has a way on.
    const bool on = resources && view;
    // The collect and multiplier buttons belong to the event view.
    SetActive(newGameButton ? &newGameButton->GetSceneObject() : nullptr, !on);
    SetActive(eventWinView, on);
    SetActive(eventNewGameButton ? &eventNewGameButton->GetSceneObject() : nullptr, on);
    SetActive(multiplierEventButton ? &multiplierEventButton->GetSceneObject() : nullptr, on);
    if (on) view->Initialize(*resources, *info);
}

void WinScreen::SetUpButtonView() {
    if (auto* b = newGameButton ? newGameButton->Button() : nullptr) b->SetInteractable(true);
    if (auto* b = goToMainMenuButton.Get()) b->SetInteractable(true);
}

// The first caller gets true and every later one false, until OnShow or CollectAndContinue clears
// the flag. The event view's own buttons are not handled here; CollectAndContinue disables them
// itself.
bool WinScreen::BeginExit() {
    if (_exiting) return false;
    _exiting = true;
    if (auto* b = newGameButton ? newGameButton->Button() : nullptr) b->SetInteractable(false);
    if (auto* b = goToMainMenuButton.Get()) b->SetInteractable(false);
    return true;
}

void WinScreen::PlayNextLevel() {
    if (!BeginExit()) return;
    // Dropped only once the exit is certain, because EventFlag and the event view's setup read
    // this record.
    _deps.Get<app::save::User>()->SetWinScreenEventInfo(nullptr);
    SetActive(loader, true);
    SetActive(levelTextOnButton, false);
    NextLevel(_deps.Get<app::states::AppStateMachine>(), _deps.Get<app::config::GeneralSettingsConfigProvider>(),
              _deps.Get<app::save::User>(), _deps.Get<app::ports::ads::AdsServiceDecorator>(),
              _deps.Get<app::ports::analytics::IAnalyticsByLevelTypeService>())
        .Forget();
}

void WinScreen::OnEventNewGameButtonClick() {
    // A tap is also ignored while a rewarded video is pending, so the items cannot be collected
    // and multiplied at the same time.
    if (_exiting || _multiplying) return;
    CollectAndContinue().Forget();
}

engine::tasks::Task<void> WinScreen::CollectAndContinue() {
    // A weak handle to the screen itself: after the wait the members may be touched only if it
    // still holds.
    const engine::scene::ObjectPtr<WinScreen> self(this);
    // Claims the exit for the length of the animation, so neither the main-menu button nor a
    // second tap can start another one.
    if (!BeginExit()) co_return;
    SetActive(eventGiftEffect, true);
    if (auto* view = EventWinView())
        view->CollectAnimation(_deps.Get<app::save::User>()->EventData().CollectedResourcesAllLevel(), false);
    if (auto* b = eventNewGameButton ? eventNewGameButton->Button() : nullptr) b->SetInteractable(false);
    if (auto* b = multiplierEventButton.Get()) b->SetInteractable(false);
    // Hiding the screen cancels the wait, and nothing follows.
    const auto shown = _cancellation ? _cancellation->Token() : engine::tasks::CancellationToken{};
    co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(AnimationDelay, DestroyToken()));
    if (!self || shown.IsCancellationRequested()) co_return;
    // PlayNextLevel calls BeginExit itself and would return at once with the flag still set.
    // Nothing is awaited between the two lines, so no tap can slip in.
    _exiting = false;
    PlayNextLevel();
}

void WinScreen::OnMultiplierEventButtonClick() {
    if (_exiting || _multiplying) return;
    // Set before the task starts, so taps on either event button are refused until the video has
    // ended.
    _multiplying = true;
    if (auto* b = multiplierEventButton.Get()) b->SetInteractable(false);
    MultiplyEventResources().Forget();
}

engine::tasks::Task<void> WinScreen::MultiplyEventResources() {
    const engine::scene::ObjectPtr<WinScreen> self(this);
    auto ads = _deps.Get<app::ports::ads::AdsServiceDecorator>();
    const bool rewarded =
        co_await engine::scene::UntilDestroyed(*this, ads->ShowRewardedVideoAsync(RewardDescription, true));
    if (!self) co_return;
    // Cleared for both results, ahead of the branch; otherwise a failed video would block both
    // event buttons.
    _multiplying = false;
    // Without a reward the button comes back, so the player can try again, and the collect button
    // has stayed in place.
    if (!rewarded) {
        if (auto* b = multiplierEventButton.Get()) b->SetInteractable(true);
        ads->ShowNoInternetConnectionPopupForRewardCheck();
        co_return;
    }
    // The reward is used up, so both event buttons give way to the plain next button, which leaves
    // without the collecting wait.
    SetActive(multiplierEventButton ? &multiplierEventButton->GetSceneObject() : nullptr, false);
    SetActive(eventNewGameButton ? &eventNewGameButton->GetSceneObject() : nullptr, false);
    SetActive(newGameButton ? &newGameButton->GetSceneObject() : nullptr, true);
    auto events = _deps.Get<app::ports::events::IEventService>();
    auto user = _deps.Get<app::save::User>();
    const int m = events->GetMultiplierValue();
    // GetMultiplierValue is treated as the new total, not as a factor: the animation and the count
    // text get the same number. Only the difference is added here, so 30 against 10 already
    // collected passes 20.
    user->UpdateResourcesOnLevel(m - user->EventData().CollectedResourcesAllLevel());
    events->TryCollectResourcesForStage(true);
    if (auto* view = EventWinView()) view->CollectAnimation(m, true);
    // Checked after TryCollectResourcesForStage, so a stage finished by the extra items can light
    // the point. A point that is already on is left alone.
    if (auto* point = stagePoint.Get(); point && !point->IsActiveSelf()) point->SetActive(events->HasFinishedStages());
    if (auto* view = EventWinView()) view->UpdateResourceCountText(m);
}

void WinScreen::GoToMainMenu() {
    if (!BeginExit()) return;
    _deps.Get<app::save::User>()->SetWinScreenEventInfo(nullptr);
    MainMenu(_deps.Get<app::states::AppStateMachine>(), _deps.Get<app::states::IScreenFlow>(),
             _deps.Get<app::ports::ads::AdsServiceDecorator>())
        .Forget();
}

}  // namespace tessaline::screens
