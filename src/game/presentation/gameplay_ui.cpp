/*
 * Fits the gameplay screen to the loaded level and the player's tutorial progress. Enabling wires
 * the plus buttons' hint, sets up the boosters, subscribes to level and pause signals, then
 * prepares the panel and meters for the level's kind. Without a loaded level it goes no further
 * than the subscriptions and the level text, and the LevelLoaded handler applies the visibility
 * later. _levelType keeps the kind seen at enabling, so that disabling closes the matching panel.
 */
#include "game/presentation/gameplay_ui.hpp"

#include <fmt/format.h>

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/scene/scene.hpp"
#include "game/core/field/plus_button_view.hpp"
#include "game/presentation/booster_button.hpp"
#include "game/presentation/fill_combo_view.hpp"
#include "game/presentation/hint_no_more_groups_view.hpp"
#include "game/presentation/i_gameplay_level_panel.hpp"
#include "game/presentation/score_gameplay_view.hpp"
#include "game/presentation/template_fields.hpp"

namespace tessaline::game::presentation {

using app::signals::GameplaySignal;
using levels::LevelType;

void GameplayUi::Inject(Dependencies deps) {
    // The whole set is kept, and most services are fetched from it at the point of use.
    _deps = std::move(deps);
    UIScreen::Inject(_deps.Get<foundation::ui_core::IUiService>());
    _comboSettings = _deps.Get<app::content::ComboSettings>();
}

void GameplayUi::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    UIScreen::Deserialize(f, ctx);
    levelNumberPresenter = fields::ComponentAt<views::LevelNumberPresenter>(f, "levelNumberPresenter", ctx);
    gamePlayUI = fields::ObjectAt(f, "gamePlayUI", ctx);
    pauseButton = fields::ComponentAt<engine::ui::Button>(f, "pauseButton", ctx);
    levelText = fields::ObjectAt(f, "levelText", ctx);
    dailyChallengeUi = fields::ObjectAt(f, "dailyChallengeUi", ctx);
    bonusLevelUi = fields::ObjectAt(f, "bonusLevelUi", ctx);
    broomBoosterButton = fields::ComponentAt<BroomBoosterButton>(f, "broomBoosterButton", ctx);
    hintBoosterButton = fields::ComponentAt<HintBoosterButton>(f, "hintBoosterButton", ctx);
    shopButton = fields::ObjectAt(f, "shopButton", ctx);
    scoreGameplayView = fields::ComponentAt<ScoreGameplayView>(f, "scoreGameplayView", ctx);
    fillComboView = fields::ComponentAt<FillComboView>(f, "fillComboView", ctx);
    dailyFillComboView = fields::ComponentAt<FillComboView>(f, "dailyFillComboView", ctx);
    hintNoMoreGroupsView = fields::ComponentAt<HintNoMoreGroupsView>(f, "hintNoMoreGroupsView", ctx);
}

// Without a user the tutorial counts as not over, which keeps the boosters and meters from being
// set up and hides gamePlayUI.
bool GameplayUi::TutorialOver() const {
    return _deps.Get<app::save::User>() && _deps.Get<app::save::User>()->IsTutorialFinished() &&
           !_deps.Get<app::save::User>()->IsTutorialFromSettings();
}

// A missing loader or missing level info also gives Default, so the result alone cannot tell a
// regular level from none; OnEnable asks HasLevelLoaded for that.
LevelType GameplayUi::KindOfLoadedLevel() const {
    auto level = _deps.Get<levels::ILevelLoader>() ? _deps.Get<levels::ILevelLoader>()->LevelInfo() : nullptr;
    return level ? level->levelType : LevelType::Default;
}

void GameplayUi::OnEnable() {
    if (!_deps.Get<engine::signals::SignalBus>()) return;  // not injected
    // Comes before the level check, so the hint is wired even when no level is loaded yet.
    ConnectNoMoreGroupsHint(true);
    const bool levelLoaded = _deps.Get<levels::ILevelLoader>() && _deps.Get<levels::ILevelLoader>()->HasLevelLoaded();
    // 1. Booster buttons (they need a loaded level).
    if (TutorialOver() && levelLoaded) {
        if (broomBoosterButton) broomBoosterButton->SetBroomField(_deps.Get<IBroomBoosterField>());
        // Both boosters take the same services and differ in the first argument, a reward value
        // read from each one's own config.
        if (hintBoosterButton)
            hintBoosterButton->Initialize(
                _deps.Get<app::config::HintDataConfigProvider>()->GetConfigInstance().RevealWordGroupHintReward(),
                _deps.Get<engine::signals::SignalBus>(), _deps.Get<app::save::User>(),
                _deps.Get<app::states::IScreenFlow>(), _deps.Get<app::ports::ads::AdsServiceDecorator>(),
                _deps.Get<app::config::AdsRemoteSettingsConfigProvider>(), _deps.Get<IGamePlayService>());
        if (broomBoosterButton)
            broomBoosterButton->Initialize(
                _deps.Get<app::config::TrashCategoryConfigProvider>()
                    ->GetConfigInstance()
                    .BroomBooster()
                    .CountForReward(),
                _deps.Get<engine::signals::SignalBus>(), _deps.Get<app::save::User>(),
                _deps.Get<app::states::IScreenFlow>(), _deps.Get<app::ports::ads::AdsServiceDecorator>(),
                _deps.Get<app::config::AdsRemoteSettingsConfigProvider>(), _deps.Get<IGamePlayService>());
        SetButtonVisibility();
    }
    // 2. Subscriptions.
    auto& bus = *_deps.Get<engine::signals::SignalBus>();
    // The handlers capture this; OnDisable clears the list, so they last only as long as the
    // screen is enabled.
    _subscriptions.push_back(bus.Subscribe<GameplaySignal::LevelLoaded>([this] { SetGameplayVisibility(); }));
    _subscriptions.push_back(bus.Subscribe<GameplaySignal::LevelUnloaded>([this] { OnLevelUnload(); }));
    _subscriptions.push_back(bus.Subscribe<GameplaySignal::LevelCompleted>([this] { OnLevelCompleted(); }));
    _subscriptions.push_back(bus.Subscribe<GameplaySignal::BlockPauseButton>([this] { OnBlockPauseButton(); }));
    _subscriptions.push_back(bus.Subscribe<GameplaySignal::UnblockPauseButton>([this] { OnUnblockPauseButton(); }));
    _subscriptions.push_back(bus.Subscribe<GameplaySignal::SkipMessageShow>(
        [this](const GameplaySignal::SkipMessageShow& s) { OnSkipMessageShow(s.Showed); }));
    // 3.
    fields::SetActive(levelText, true);
    // 4.
    if (!levelLoaded) return;
    // 5.
    _levelType = KindOfLoadedLevel();
    // Bonus and daily levels initialise the panel in their slot if there is one. Any other kind
    // except Default throws before the meters are prepared, so a new kind needs a case here before
    // this screen can show it.
    switch (_levelType) {
        case LevelType::BonusLevel:
        case LevelType::DailyChallenge:
            if (auto* panel = PanelOf(_levelType)) panel->Initialize();
            break;
        case LevelType::Default:
            break;
        default:
            throw engine::ArgumentOutOfRangeException(fmt::format("levelType: {}", static_cast<int>(_levelType)));
    }
    // 6.
    SetScoreComboVisibility(_deps.Get<app::config::ScoreAndComboConfigProvider>()->GetConfigInstance().Enable());
    // The level is already in place, so this does at once what the LevelLoaded handler does for
    // one that arrives later.
    SetGameplayVisibility();
}

void GameplayUi::OnDisable() {
    ConnectNoMoreGroupsHint(false);
    _subscriptions.clear();
    // The daily and bonus panels are closed with the screen (the daily one knows whether the level was won).
    if (_levelType != LevelType::DailyChallenge && _levelType != LevelType::BonusLevel) return;
    // A panel closes itself through Dispose, while a slot without one is just switched off. The
    // kind comes from _levelType, not from the loader, whose level may have changed since
    // enabling.
    if (auto* panel = PanelOf(_levelType))
        panel->Dispose(_clear);
    else
        fields::SetActive(SlotOf(_levelType), false);
}

// Kinds without a slot of their own give null, which PanelOf passes on as no panel.
engine::scene::SceneObject* GameplayUi::SlotOf(LevelType kind) const {
    if (kind == LevelType::BonusLevel) return bonusLevelUi;
    if (kind == LevelType::DailyChallenge) return dailyChallengeUi;
    return nullptr;
}

IGameplayLevelPanel* GameplayUi::PanelOf(LevelType kind) const {
    auto* slot = SlotOf(kind);
    return slot ? slot->GetComponent<IGameplayLevelPanel>() : nullptr;
}

namespace {
// The screen whose hint the scene's plus buttons drive. Screens overlap when one level's screen comes up
// before the last one is torn down: the one going leaves the newer screen's hint connected.
struct NoMoreGroupsHintOwner {
    // Used only for comparing addresses and not dereferenced, so it matters only which screen
    // connected last.
    const GameplayUi* screen = nullptr;
};
}  // namespace

void GameplayUi::ConnectNoMoreGroupsHint(bool connect) {
    if (!hintNoMoreGroupsView || !TryGetSceneObject()) return;
    auto& scene = GetSceneObject().GetScene();
    auto& owner = scene.Extension<NoMoreGroupsHintOwner>();
    // If screen B connects while A is still open and A is then disabled, the owner is B: A returns
    // here and B's callbacks stay in place.
    if (!connect && owner.screen != this) return;
    owner.screen = connect ? this : nullptr;
    for (const auto& entry : field::PlusButtonViews::For(scene).views) {
        auto* plus = entry.Get();
        if (!plus) continue;
        if (!connect) {
            // An empty function replaces the callback and with it the captured view pointer and
            // bus.
            plus->SetNoMoreGroupsHint(std::function<void(bool)>());
            continue;
        }
        // A callback, not an await: the plus button may call it after the hint view went.
        const std::weak_ptr<int> alive = hintNoMoreGroupsView->GetLifeToken();
        // The callback shares ownership of the bus but holds the view by raw pointer, so the weak
        // token must be tested before the pointer is used.
        plus->SetNoMoreGroupsHint(
            [view = hintNoMoreGroupsView, bus = _deps.Get<engine::signals::SignalBus>(), alive](bool on) {
                if (!alive.expired()) view->SetState(*bus, on);
            });
    }
}

// Exactly one of the broom and shop buttons is meant to show, chosen by the config for the loaded
// level's kind; the hint button is turned on either way. Callers need a loaded level, or the
// choice is made for Default.
void GameplayUi::SetButtonVisibility() {
    const bool broomOn = _deps.Get<app::config::TrashCategoryConfigProvider>()
                             ->GetConfigInstance()
                             .BroomBooster()
                             .BoosterEnabledForLevelType(KindOfLoadedLevel());
    if (broomBoosterButton) broomBoosterButton->GetSceneObject().SetActive(broomOn);
    fields::SetActive(shopButton, !broomOn);
    if (hintBoosterButton) hintBoosterButton->GetSceneObject().SetActive(true);
}

void GameplayUi::SetScoreComboVisibility(bool enable) {
    // During the tutorial the meters are neither initialised nor switched.
    if (!TutorialOver()) return;
    // Initialize comes before the activation below because a combo view subscribes in OnEnable
    // only if it already has its bus. A view that is active already subscribes from within
    // Initialize.
    if (fillComboView) fillComboView->Initialize(_comboSettings, _deps.Get<engine::signals::SignalBus>(), _levelType);
    if (dailyFillComboView)
        dailyFillComboView->Initialize(_comboSettings, _deps.Get<engine::signals::SignalBus>(), _levelType);
    if (scoreGameplayView)
        scoreGameplayView->Initialize(_deps.Get<engine::signals::SignalBus>(), _deps.Get<app::save::User>(),
                                      _levelType);
    // The caller can only narrow the config: true with scoring disabled there still hides the
    // meters.
    const bool on = enable && _deps.Get<app::config::ScoreAndComboConfigProvider>()->GetConfigInstance().Enable();
    if (scoreGameplayView) scoreGameplayView->GetSceneObject().SetActive(on);
    // The two combo meters exclude each other. With scoring on, a daily challenge shows
    // dailyFillComboView and other kinds show fillComboView; with it off, both are hidden.
    if (fillComboView) fillComboView->GetSceneObject().SetActive(on && _levelType != LevelType::DailyChallenge);
    if (dailyFillComboView)
        dailyFillComboView->GetSceneObject().SetActive(on && _levelType == LevelType::DailyChallenge);
}

void GameplayUi::SetGameplayVisibility() {
    if (!TutorialOver()) {
        fields::SetActive(gamePlayUI, false);
        return;
    }
    fields::SetActive(gamePlayUI, true);
    // The kind is read from the loader again, since LevelLoaded can bring a different level from
    // the one recorded in _levelType at enabling.
    SwitchDailyChallengeUi(KindOfLoadedLevel());
}

void GameplayUi::SwitchDailyChallengeUi(LevelType kind) {
    // The level number and pause button belong to regular levels; for other kinds they are hidden.
    const bool regular = kind == LevelType::Default;
    if (levelNumberPresenter) levelNumberPresenter->GetSceneObject().SetActive(regular);
    if (pauseButton) pauseButton->GetSceneObject().SetActive(regular);
    if (kind != LevelType::BonusLevel && kind != LevelType::DailyChallenge) return;
    // Mirrors OnDisable: a panel shows itself, and a slot without one is just switched on.
    if (auto* panel = PanelOf(kind))
        panel->Show();
    else
        fields::SetActive(SlotOf(kind), true);
}

// The boosters come back through SetButtonVisibility, which OnEnable calls once the tutorial is
// over and a level is loaded.
void GameplayUi::OnLevelUnload() {
    if (hintBoosterButton) hintBoosterButton->GetSceneObject().SetActive(false);
    if (broomBoosterButton) broomBoosterButton->GetSceneObject().SetActive(false);
}

// Blocking changes only whether the button reacts; SwitchDailyChallengeUi decides whether it is
// shown. Blocks are not counted, so one unblock undoes several.
void GameplayUi::OnBlockPauseButton() {
    if (pauseButton) pauseButton->SetInteractable(false);
}

void GameplayUi::OnUnblockPauseButton() {
    if (pauseButton) pauseButton->SetInteractable(true);
}

}  // namespace tessaline::game::presentation
