/*
 * Connects the plus button to the signal bus, the player save and the room rules. Enabling
 * subscribes, attaches the tap listeners and shows the starting state, which needs Inject to have
 * run; disabling takes the wiring down again. Apply and TutorialCheck set _isDisabled, and
 * AddWords reads it on a tap to choose between showing the hint and firing PlusButtonClick. The
 * tutorial button is a separate object whose tap fires the same click directly, without AddWords.
 */
#include "game/core/field/plus_button_view.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/anim/animation.hpp"
#include "engine/scene/authored_refs.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "game/core/field/i_game_play_service.hpp"

namespace tessaline::game::field {

using app::signals::GameplaySignal;
using app::signals::PlusButtonSignal;
using app::signals::TutorialSignals;
using levels::LevelType;

namespace {
void Show(engine::scene::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
using engine::scene::ComponentAt;
using engine::scene::ObjectAt;
}  // namespace

void PlusButtonView::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    addWordsButton = ComponentAt<engine::ui::Button>(f, "addWordsButton", ctx);
    // Emptied first so that a second call does not list labels twice; entries that are not strings
    // or resolve to no Text are left out.
    plusCount.clear();
    if (auto it = f.find("plusCount"); it != f.end() && it->is_array())
        for (const auto& p : *it)
            if (p.is_string())
                if (auto* t = ctx.GetComponent<engine::ui::Text>(p.get<std::string>())) plusCount.push_back(t);
    enableState = ObjectAt(f, "enableState", ctx);
    disableState = ObjectAt(f, "disableState", ctx);
    enableStateTutorial = ComponentAt<engine::ui::Button>(f, "enableStateTutorial", ctx);
    disableStateTutorial = ObjectAt(f, "disableStateTutorial", ctx);
    hint = ObjectAt(f, "hint", ctx);
    // A missing or non-string field keeps the default clip name.
    if (auto it = f.find("hintClip"); it != f.end() && it->is_string()) hintClip = it->get<std::string>();
}

void PlusButtonView::Inject(std::shared_ptr<app::save::User> user,
                            std::shared_ptr<engine::signals::SignalBus> signalBus,
                            std::shared_ptr<app::save::ILevelLoaderState> levelLoader,
                            std::shared_ptr<IGamePlayService> gamePlayService,
                            std::shared_ptr<IPlusButtonService> plusButtonService) {
    _user = std::move(user);
    _signalBus = std::move(signalBus);
    _levelLoader = std::move(levelLoader);
    _gamePlayService = std::move(gamePlayService);
    _plusButtonService = std::move(plusButtonService);
}

PlusButtonViews& PlusButtonViews::For(engine::scene::Scene& scene) { return scene.Extension<PlusButtonViews>(); }

void PlusButtonView::Awake() { PlusButtonViews::For(GetSceneObject().GetScene()).views.emplace_back(this); }

void PlusButtonView::OnDestroy() {
    // Entries whose view is already gone are swept out along with this one.
    std::erase_if(PlusButtonViews::For(GetSceneObject().GetScene()).views,
                  [this](const engine::scene::ObjectPtr<PlusButtonView>& v) { return !v || v == this; });
}

bool PlusButtonView::TutorialActive() const {
    return _user && (!_user->IsTutorialFinished() || _user->IsTutorialFromSettings());
}

// The early return skips the listeners and the starting state too, and Inject does not make up for
// it: a view injected while enabled stays unwired until it is enabled again.
void PlusButtonView::OnEnable() {
    if (!_signalBus) return;  // not injected yet
    _subscriptions.push_back(_signalBus->Subscribe<PlusButtonSignal::PlusButtonUpdateView>(
        [this](const PlusButtonSignal::PlusButtonUpdateView& s) { Apply(s.State, s.PlusCount); }));
    _subscriptions.push_back(_signalBus->Subscribe<PlusButtonSignal::PlusButtonInteractable>(
        [this](const PlusButtonSignal::PlusButtonInteractable& s) {
            if (addWordsButton) addWordsButton->SetInteractable(s.State);
        }));
    // The two tutorial variants differ only in the step at which the tutorial button appears:
    // index 4 here, index 3 for ShowHandVersion3.
    _subscriptions.push_back(_signalBus->Subscribe<TutorialSignals::ShowHand>(
        [this](const TutorialSignals::ShowHand& s) { OnShowHand(s.AnimationIndex, 4); }));
    _subscriptions.push_back(_signalBus->Subscribe<TutorialSignals::ShowHandVersion3>(
        [this](const TutorialSignals::ShowHandVersion3& s) { OnShowHand(s.AnimationIndex, 3); }));
    _subscriptions.push_back(
        _signalBus->Subscribe<GameplaySignal::NoMoreGroups>([this] { SetNoMoreGroupsHint(true); }));
    // A new level takes taps from its start, whatever the last chain of the one before left; after the
    // tutorial it drops the tutorial's looks.
    _subscriptions.push_back(_signalBus->Subscribe<GameplaySignal::LevelLoaded>([this] {
        if (addWordsButton) addWordsButton->SetInteractable(true);
        if (!TutorialActive()) HideTutorialLooks();
    }));

    // This tap bypasses AddWords, so it neither blocks the button for a while nor counts a batch
    // in the save.
    if (enableStateTutorial)
        _tutorialListener =
            enableStateTutorial->onClick.AddListener([this] { _signalBus->Fire(PlusButtonSignal::PlusButtonClick{}); });
    if (addWordsButton) _buttonListener = addWordsButton->onClick.AddListener([this] { AddWords().Forget(); });

    // The tutorial looks start hidden and come back only through OnShowHand; TutorialCheck then
    // sets the main button's state without waiting for a signal.
    HideTutorialLooks();
    TutorialCheck();
    CheckNoMoreGroups().Forget();
}

void PlusButtonView::OnDisable() {
    _subscriptions.clear();
    // Clears every listener of this button, whereas the tutorial button loses only the one added
    // in OnEnable. An id of 0 means that none was attached.
    if (addWordsButton) addWordsButton->onClick.RemoveAllListeners();
    if (enableStateTutorial && _tutorialListener) enableStateTutorial->onClick.RemoveListener(_tutorialListener);
    _buttonListener = _tutorialListener = 0;
}

void PlusButtonView::HideTutorialLooks() {
    if (enableStateTutorial) Show(&enableStateTutorial->GetSceneObject(), false);
    Show(disableStateTutorial, false);
}

// The look follows the count, while the tap follows state. With state false and 3 batches left the
// button still looks enabled and shows 3, but a tap brings up the hint; with 0 batches the
// disabled look appears.
void PlusButtonView::Apply(bool state, int plusCountValue) {
    _isDisabled = !state;
    Show(disableState, plusCountValue == 0);
    Show(enableState, plusCountValue != 0);
    for (auto* label : plusCount)
        if (label) label->SetText(std::to_string(plusCountValue));
}

void PlusButtonView::TutorialCheck() {
    if (!_user) return;
    const bool enabled = _plusButtonService && _plusButtonService->IsEnabledPlusButton();
    if (!_user->IsTutorialFinished()) {
        _isDisabled = false;
        Show(enableState, true);
    }
    if (TutorialActive()) {
        // The tutorial shows one batch whatever the level holds.
        Apply(enabled, 1);
        return;
    }
    auto level = _levelLoader && _levelLoader->HasLevelLoaded() ? _levelLoader->LevelInfo() : nullptr;
    // With no level loaded the button keeps the look it has.
    if (!level) return;
    switch (level->levelType) {
        case LevelType::BonusLevel:
        case LevelType::DailyChallenge:
            // These levels start disabled with their full batch count, whatever the service's flag
            // says; a later PlusButtonUpdateView can change that.
            Apply(false, level->WordsPlus());
            return;
        case LevelType::Default: {
            const int pluses = _user->HasLevelProgress() ? _user->LevelProgress()->Pluses() : 0;
            // Batches left are the level's total minus those already used in the saved progress: 5
            // with 2 used shows 3. The clamp keeps a save with more uses than the level has from
            // showing a negative number.
            Apply(enabled, std::max(0, level->WordsPlus() - pluses));
            return;
        }
    }
}

// Steps before shownAt change nothing. For shownAt 4, index 3 is ignored, 4 shows the tutorial
// button and then announces its transform, and 5 or more swaps it for the disabled look.
void PlusButtonView::OnShowHand(int animationIndex, int shownAt) {
    if (animationIndex == shownAt) {
        if (enableStateTutorial) {
            Show(&enableStateTutorial->GetSceneObject(), true);
            _signalBus->Fire(TutorialSignals::PlusButtonPositions{&enableStateTutorial->GetTransform()});
        }
    } else if (animationIndex > shownAt) {
        if (enableStateTutorial) Show(&enableStateTutorial->GetSceneObject(), false);
        Show(disableStateTutorial, true);
    }
}

engine::tasks::Task<void> PlusButtonView::CheckNoMoreGroups() {
    co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(DelayForCheck, DestroyToken()));
    // Sets the hint in both directions, so it is also switched off when matching words remain or
    // there is no play service.
    SetNoMoreGroupsHint(_gamePlayService && _gamePlayService->AllMatchingWords().Empty());
}

engine::tasks::Task<void> PlusButtonView::AddWords() {
    if (!addWordsButton) co_return;
    // Taken before the click is fired, because afterwards it is the only way to learn whether this
    // view still exists without touching its members.
    auto life = GetLifeToken();
    // Blocks further taps until the wait at the end is over.
    addWordsButton->SetInteractable(false);
    // A hint still playing from an earlier tap is stopped and hidden first, so a refused tap
    // starts it afresh.
    if (hintAnimation && hintAnimation->IsPlaying()) {
        hintAnimation->Stop();
        Show(hint, false);
    }
    if (_isDisabled) {
        Show(hint, true);
        if (hintAnimation) hintAnimation->Play(hintClip);
    } else {
        // The field reveals the batch while the click is delivered and announces it.
        bool revealed = false;
        // The handler writes to a local variable, so the subscription is ended right after the
        // click, before this coroutine can finish or suspend. A batch announced later than that is
        // not counted.
        auto added = _signalBus->Subscribe<PlusButtonSignal::AddWordOnPlusButton>([&revealed] { revealed = true; });
        _signalBus->Fire(PlusButtonSignal::PlusButtonClick{});
        added.Unsubscribe();
        // Not an await: a handler of the click may have destroyed the view at once.
        if (life.expired()) co_return;
        SetNoMoreGroupsHint(false);
        // Tutorial batches are not counted in the save. Leaving here also skips the re-enabling
        // below, so the button stays blocked until PlusButtonInteractable or LevelLoaded releases
        // it.
        if (TutorialActive()) co_return;
        auto level = _levelLoader && _levelLoader->HasLevelLoaded() ? _levelLoader->LevelInfo() : nullptr;
        if (revealed && level) _user->OnPlusClick(level->levelType);
    }
    co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(DelayReserve, DestroyToken()));
    // Switched off again because NoMoreGroups may have turned the hint on during the wait.
    SetNoMoreGroupsHint(false);
    // Apply hides enableState at 0 batches, so a button that has just spent its last batch stays
    // blocked.
    if (enableState && enableState->IsActiveSelf()) addWordsButton->SetInteractable(true);
}

}  // namespace tessaline::game::field
