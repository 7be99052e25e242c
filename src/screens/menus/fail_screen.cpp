/*
 * Handles a lost level: it banks the attempt's time, marks a pending fail in the user save, and
 * offers a restart or one more life for a rewarded video. OnShow sets the marks; the restart and
 * the second chance both clear them and set _getMoreLives, so that OnDestroy settles the level
 * only when the player left by another way. GetMoreLivesButton does not call the screen: it fires
 * IgnoreForceMainMenu, which the screen listens to while shown, and then asks the UI service to
 * hide it. Both roads wait for an ad, so the screen or the button may be gone when they resume.
 */
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "screens/menus/fail_screen.hpp"

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/level_state_entry.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "game/core/field/lives.hpp"
#include "screens/controls/localized_text.hpp"
#include "screens/controls/template_refs.hpp"

namespace tessaline::screens {

namespace keys = app::content::screen_keys;

using app::ports::ads::InterstitialPlacement;
using app::ports::analytics::StartLevelPlacement;

namespace {
using app::signals::GameplaySignal;
using levels::LevelType;

// A missing level counts as Default, so callers need no null check but then take the default
// level's path.
LevelType TypeOf(const levels::LevelInfoPtr& level) { return level ? level->levelType : LevelType::Default; }
}  // namespace

// ---- LossScreenSupport -------------------------------------------------------------------------------

void LossScreenSupport::AddAttemptTime(app::save::User& user, app::ports::daily_bonus::IDailyChallengeManager& daily,
                                       LevelType type, float seconds) {
    // Each kind adds to its own record: 30 seconds on top of 45 already banked give 75. Call it
    // once per loss, since a second call would add the same seconds again.
    switch (type) {
        case LevelType::BonusLevel: {
            auto& bonus = user.BonusLevelData();
            bonus.SetLastPlayedLevelTimeSpent(bonus.LastPlayedLevelTimeSpent() + seconds);
            user.Save();
            break;
        }
        case LevelType::DailyChallenge:
            // The daily record holds the time so far; the last segment is added to it.
            daily.SetupPlayTime(seconds + daily.AnalyticsPlayTime());
            break;
        case LevelType::Default:
            user.SetLastPlayedLevelTimeSpent(user.LastPlayedLevelTimeSpent() + seconds);
            break;
    }
}

int LossScreenSupport::PercentLevelNumber(app::save::User& user, app::ports::daily_bonus::IDailyChallengeManager& daily,
                                          LevelType type) {
    // The daily index is shifted by one, so index 0 gives 1, while the bonus and default indices
    // are used as stored. Any other kind falls out of the switch to the user's level index.
    switch (type) {
        case LevelType::DailyChallenge:
            return daily.ActualLevelIndex() + 1;
        case LevelType::BonusLevel:
            return user.BonusLevelData().LevelIndex();
        case LevelType::Default:
            break;
    }
    return user.LevelIndex();
}

// ---- FailScreen --------------------------------------------------------------------------------------

void FailScreen::Inject(Dependencies deps) {
    _deps = std::move(deps);
    UIScreen::Inject(_deps.Get<foundation::ui_core::IUiService>());
}

void FailScreen::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIScreen::Deserialize(fields, ctx);
    restartButton = RefComponent<engine::ui::Button>(fields, "restartButton", ctx);
    eventRestartButton = RefComponent<engine::ui::Button>(fields, "eventRestartButton", ctx);
    percentText = RefComponent<engine::ui::Text>(fields, "percentText", ctx);
    eventBubbleView = RefObject(fields, "eventBubbleView", ctx);
    if (auto it = fields.find("failSfx"); it != fields.end()) failSfx = app::device::AudioClipReference::FromJson(*it);
}

// The level is kept in _levelInfo because OnDestroy still needs its kind, when the loader may hold
// no level or another one.
void FailScreen::OnShow() {
    _levelInfo = _deps.Get<levels::ILevelLoader>()->LevelInfo();
    _ignoreForceMainMenu = _deps.Get<engine::signals::SignalBus>()->Subscribe<GameplaySignal::IgnoreForceMainMenu>(
        [this] { OnGetMoreLives(); });
    _restartBinding.Bind(restartButton.Get(), *this, [this] { Restart(); });
    _eventRestartBinding.Bind(eventRestartButton.Get(), *this, [this] { OnEventRestartButtonClick(); });

    const LevelType type = TypeOf(_levelInfo);
    // Read here, while the clock still holds the attempt; OnHide resets it.
    const float seconds = _deps.Get<app::states::TickableManager>()->GetElapsedTime();
    // A lost bonus level is kept in the save and reported at the next main menu.
    if (type == LevelType::BonusLevel)
        _deps.Get<app::ports::daily_bonus::IBonusLevelManager>()->BonusLevelsAnalytics().SaveBonusLevelFailedFlag();
    LossScreenSupport::AddAttemptTime(*_deps.Get<app::save::User>(),
                                      *_deps.Get<app::ports::daily_bonus::IDailyChallengeManager>(), type, seconds);

    // True for default levels only, so the unload in OnDestroy can happen only for them; the info
    // set below covers the other kinds as well.
    _deps.Get<app::save::User>()->SetFailShowed(type == LevelType::Default);
    _failShowedDailyLevel = type == LevelType::DailyChallenge;
    _deps.Get<app::save::User>()->SetFailShowedInfo(
        std::make_shared<app::save::FailShowedInfo>(_levelInfo, app::save::Placement::NoLives));
    // Both flags belong to one showing: left true from an earlier one, they would make
    // OnEventRestartButtonClick return at once.
    _getMoreLives = false;
    _restarting = false;
    _deps.Get<app::ports::analytics::IAnalyticsByLevelTypeService>()->SecondChanceShowEvent();
    SetPercentState();
}

void FailScreen::SetPercentState() {
    // With the setting off, percentText keeps whatever the template gave it.
    if (!_deps.Get<app::config::PercentStatisticsConfigProvider>()->GetConfigInstance().LooseFakesStatistics()) return;
    const int n = LossScreenSupport::PercentLevelNumber(*_deps.Get<app::save::User>(),
                                                        *_deps.Get<app::ports::daily_bonus::IDailyChallengeManager>(),
                                                        TypeOf(_levelInfo));
    SetLocalizedLabel(percentText, "Only {0}% beat this level",
                      app::config::PercentStatisticsConfig::GetLooseStatisticNumber(n));
}

void FailScreen::OnHide() {
    _deps.Get<app::states::TickableManager>()->ResetElapsedTime();
    _restartBinding.Unbind();
    _eventRestartBinding.Unbind();
    _ignoreForceMainMenu.reset();
}

// Settles a level the player walked away from. A daily level is reported as failed, sends its skip
// event and loses its last save; a default level is unloaded. After a restart or a second chance
// the flags are cleared and neither happens.
void FailScreen::OnDestroy() {
    _ignoreForceMainMenu.reset();
    if (TypeOf(_levelInfo) == LevelType::DailyChallenge && _failShowedDailyLevel) {
        _deps.Get<app::ports::analytics::IAnalyticsByLevelTypeService>()->FailLevelEvent(app::save::Placement::NoLives,
                                                                                         LevelType::Default);
        _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>()->SendSkipEvent();
        _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>()->ClearLastSave();
    }
    // Without the _getMoreLives test, a screen destroyed late could unload a level that is being
    // played on or has just been entered again.
    if (!_getMoreLives && _deps.Get<app::save::User>()->FailShowed()) _deps.Get<levels::ILevelLoader>()->UnloadLevel();
    UIScreen::OnDestroy();
}

// Takes back what OnShow recorded, so that the loss is no longer pending. Setting _getMoreLives
// also blocks a restart from here on.
void FailScreen::OnGetMoreLives() {
    _getMoreLives = true;
    _deps.Get<app::save::User>()->SetFailShowed(false);
    _failShowedDailyLevel = false;
    _deps.Get<app::save::User>()->SetFailShowedInfo(nullptr);
    _deps.Get<app::save::User>()->ResetBonusLevelFailedFlag();
    if (TypeOf(_levelInfo) == LevelType::DailyChallenge)
        _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>()->SetSkipEventState(true);
}

// Plays the fail clip, despite the name; a clip with an empty id plays nothing.
void FailScreen::PlayWinSfx() {
    if (!failSfx.Id().empty()) _deps.Get<app::device::IAudioService>()->PlaySfx(failSfx);
}

// When the bubble opens, _restarting stays false, so a later tap still works. A second tap while
// the bubble is open restarts, because TryShow then returns false.
void FailScreen::Restart() {
    // On a default level the event's warning comes first.
    if (TypeOf(_levelInfo) == LevelType::Default &&
        _eventWarning.TryShow(*_deps.Get<app::ports::events::IEventService>(),
                              *_deps.Get<app::ports::events::EventResourceLoader>(), eventBubbleView.Get()))
        return;
    OnEventRestartButtonClick();
}

// Both restart buttons end here. _restarting is set before the task starts, since further taps can
// arrive while the ad is running; _getMoreLives refuses a restart once the second chance has been
// granted.
void FailScreen::OnEventRestartButtonClick() {
    if (_restarting || _getMoreLives) return;
    _restarting = true;
    if (auto* b = restartButton.Get()) b->SetInteractable(false);
    if (auto* b = eventRestartButton.Get()) b->SetInteractable(false);
    RestartAsync().Forget();
}

engine::tasks::Task<void> FailScreen::RestartAsync() {
    // The restart outlives the screen (it hides the screen, then enters the level's state), so it runs on
    // locals and reaches the screen only through this reference.
    const engine::scene::ObjectPtr<FailScreen> self(this);
    auto user = _deps.Get<app::save::User>();
    auto levelLoader = _deps.Get<levels::ILevelLoader>();
    auto machine = _deps.Get<app::states::AppStateMachine>();
    auto analytics = _deps.Get<app::ports::analytics::IAnalyticsByLevelTypeService>();
    auto ads = _deps.Get<app::ports::ads::AdsServiceDecorator>();
    auto signalBus = _deps.Get<engine::signals::SignalBus>();
    auto daily = _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>();
    // The loader's current level is preferred; the one kept by OnShow serves when nothing is
    // loaded any more.
    auto level = levelLoader->LevelInfo() ? levelLoader->LevelInfo() : _levelInfo;
    const LevelType type = TypeOf(level);
    // Checked before anything is reported, cleared or unloaded, so an unsupported kind leaves the
    // save and the level as they were.
    if (type != LevelType::Default && type != LevelType::DailyChallenge && type != LevelType::BonusLevel)
        throw engine::NotImplementedException(fmt::format("{0} is not implemented!", levels::ToString(type)));

    analytics->FailLevelEvent(app::save::Placement::NoLives, LevelType::Default);
    _deps.Get<app::states::IScreenFlow>()->HideScreen<keys::GameplayUi>(true);
    user->SetFailShowed(false);
    // The fail was reported just above. Left true, this flag would make OnDestroy report a daily
    // level a second time and send its skip event.
    _failShowedDailyLevel = false;
    user->SetFailShowedInfo(nullptr);
    user->ResetBonusLevelFailedFlag();
    // The level goes on afresh: destruction must not settle it.
    _getMoreLives = true;
    // What was saved of the lost attempt is dropped before the level is entered again. Daily and
    // bonus levels also announce the restart, while the level is still loaded.
    switch (type) {
        case LevelType::Default:
            user->ClearLevelProgress();
            break;
        case LevelType::DailyChallenge:
            daily->ClearLastSave();
            signalBus->Fire(GameplaySignal::OnRestartLevel{level});
            break;
        case LevelType::BonusLevel:
            signalBus->Fire(GameplaySignal::OnRestartLevel{level});
            break;
    }
    // The level stays loaded until the ad call has finished. After this wait the screen may be
    // destroyed, so no member may be touched below.
    co_await ads->ShowInterstitialAsync(InterstitialPlacement::OutLivesRestart, false);

    levelLoader->UnloadLevel();
    // The reference is empty if the screen was destroyed during the ad, and a screen already
    // hiding is not hidden twice.
    if (auto* screen = self.Get(); screen && !screen->IsHiding()) screen->Hide(true);
    co_await engine::tasks::NextFrame();
    app::states::EnterLevelState(*machine, type);
    // Reported after the state is entered, so this start follows the fail reported above.
    analytics->StartLevelEvent(StartLevelPlacement::NoLives);
}

// ---- GetMoreLivesButton ------------------------------------------------------------------------------

void GetMoreLivesButton::Inject(Dependencies deps) { _deps = std::move(deps); }

void GetMoreLivesButton::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    getMoreLivesButton = RefComponent<engine::ui::Button>(fields, "getMoreLivesButton", ctx);
    buttonText = RefObject(fields, "buttonText", ctx);
    videoIcon = RefObject(fields, "videoIcon", ctx);
    heartIcon = RefObject(fields, "heartIcon", ctx);
    loaderIcon = RefObject(fields, "loaderIcon", ctx);
}

void GetMoreLivesButton::Awake() {
    // A template without the reference falls back to the button on the component's own object.
    if (!getMoreLivesButton) getMoreLivesButton = GetSceneObject().GetComponent<engine::ui::Button>();
    SetAsDefault();
}

void GetMoreLivesButton::OnEnable() {
    _binding.Bind(getMoreLivesButton.Get(), *this, [this] { OnClick(); });
}

void GetMoreLivesButton::OnDisable() { _binding.Unbind(); }

void GetMoreLivesButton::SetAsDefault() {
    SetActive(videoIcon, true);
    SetActive(loaderIcon, false);
    SetActive(buttonText, true);
    SetActive(heartIcon, true);
}

// Swaps the video icon for the loader and blocks the button together with _busy, so the look and
// the guard in OnClick stay in step. The text and the heart are left alone.
void GetMoreLivesButton::SetBusy(bool busy) {
    _busy = busy;
    if (auto* b = getMoreLivesButton.Get()) b->SetInteractable(!busy);
    SetActive(loaderIcon, busy);
    SetActive(videoIcon, !busy);
}

void GetMoreLivesButton::OnClick() {
    if (_busy) return;
    // Set before the task starts, so a second tap cannot request another video.
    SetBusy(true);
    OnClickAsync().Forget();
}

engine::tasks::Task<void> GetMoreLivesButton::OnClickAsync() {
    auto ads = _deps.Get<app::ports::ads::AdsServiceDecorator>();
    _deps.Get<platform::storage::IKeyValueStore>()->SetInt(kIgnoreKey, 1);
    // When the fail screen goes by another road while the video runs, the level is no longer waiting: the
    // second chance ends there and grants nothing.
    const bool rewarded =
        co_await engine::scene::UntilDestroyed(*this, ads->ShowRewardedVideoAsync(Description, false));
    // Without a reward nothing is granted or cleared: the button works again and the fail stays
    // pending.
    if (!rewarded) {
        ads->ShowNoInternetConnectionPopupForRewardCheck();
        SetBusy(false);
        co_return;
    }
    // From here _busy stays true on purpose of the flow: the screen is about to go, and a further
    // tap must not earn a second life.
    _deps.Get<app::ports::analytics::IAnalyticsByLevelTypeService>()->SecondChanceActionEvent();
    // Fired before the screen is hidden, so that the pending fail is cleared first. Otherwise
    // OnDestroy would unload the default level that is meant to go on.
    _deps.Get<engine::signals::SignalBus>()->Fire<GameplaySignal::IgnoreForceMainMenu>();
    auto level = _deps.Get<levels::ILevelLoader>()->LevelInfo();
    const LevelType type = TypeOf(level);
    // Stays null for other kinds and for a default level without saved progress; the save below is
    // then skipped.
    std::shared_ptr<app::save::LevelProgress> progress;
    if (type == LevelType::Default) {
        progress = _deps.Get<app::save::User>()->LevelProgress();
        if (progress) progress->IncrementSecondChances();
    } else {
        _deps.Get<engine::signals::SignalBus>()->Fire<GameplaySignal::OnGetMoreLivesClick>();
    }
    _deps.Get<game::field::Lifes>()->GrantLifes(1);
    // Comes after the counter and the life have both been raised, so the save request follows the
    // complete change. The local shared pointer keeps the progress alive while the signal carries
    // a raw one.
    if (type == LevelType::Default && progress)
        _deps.Get<engine::signals::SignalBus>()->Fire(GameplaySignal::SaveLevelProgress{progress.get()});
    // Both services are fetched before the hide, which may destroy this button along with _deps.
    auto uiService = _deps.Get<foundation::ui_core::IUiService>();
    auto tickable = _deps.Get<app::states::TickableManager>();
    uiService->HideScreen<FailScreen>(false);
    // Continued play is timed from zero. After a loss at 40 seconds and another 15 seconds later,
    // 40 and then 15 are banked, 55 in all; without the reset the second loss would add 55 again.
    tickable->ResetElapsedTime();
}

}  // namespace tessaline::screens
