/*
 * Turns pointer input into chains of tiles and carries out what a release, a plus batch, a hint, a
 * broom sweep or a shuffle does to the field. Update grows or shortens the manager's SelectedWords
 * while the pointer is held; a release has the chain merged or rejected, then pairs are searched
 * again and MovesLeftDecision offers a batch or marks the field finished. The chain, the tiles in
 * play and the batch counters live in the manager and are shared by these steps. Inject and Attach
 * must both have run before signals are subscribed. Turns are coroutines that end with the level
 * or the component.
 */
#include "game/core/field/field_play.hpp"

#include <algorithm>
#include <functional>

#include "app/content/level_log.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/core/scope_exit.hpp"
#include "engine/input/event_system.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/physics2d/physics_2d.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/selectable.hpp"
#include "game/core/field/game_field.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/lives.hpp"
#include "game/core/field/plus_button_service.hpp"
#include "game/core/field/row.hpp"
#include "game/core/words/presenter.hpp"
#include "game/core/words/word_types.hpp"

namespace tessaline::game {

namespace sig = app::signals;
namespace tasks = engine::tasks;
using engine::scene::UntilDestroyed;
using levels::LevelType;

namespace {
const levels::LevelLog kLog("FieldPlay");

// Null counts as no group tile, so a caller need not check first.
bool IsGroupTile(const Presenter* t) { return t && (t->GroupState || t->QuoteState); }

// The tokens of one turn: cancelled when the level ends or the rules' component goes. Each await of a turn also
// goes through UntilDestroyed, so a turn ends inside the component's teardown, not a frame after it.
tasks::CancellationTokenSource TurnTokens(const FieldPlay& play, const GamePlayFieldManager& manager) {
    return tasks::CancellationTokenSource::CreateLinkedTokenSource(manager.LevelToken(), play.DestroyToken());
}
}  // namespace

// Swaps the collaborators while the component may already be running. A non-empty subscription
// list is the mark of being enabled; OnDisable has to run before the pointers change, or the
// listener and the boosters' subscription would stay behind on the old objects.
void FieldPlay::Inject(std::shared_ptr<engine::signals::SignalBus> signalBus,
                       std::shared_ptr<app::content::GameplayWordConfig> wordConfig,
                       std::shared_ptr<field::IFieldRules> rules, std::shared_ptr<field::IFieldTutorial> tutorial,
                       std::shared_ptr<field::IFieldSave> save, std::shared_ptr<field::IFieldFeatures> features,
                       std::shared_ptr<BoosterGamePlayManager> boosters,
                       std::shared_ptr<field::IPlusButtonService> plusButtonService,
                       std::shared_ptr<field::Lifes> lifes,
                       std::shared_ptr<foundation::app_events::IApplicationEventsListenerCollector> applicationEvents) {
    const bool wasEnabled = !_subscriptions.empty();
    if (wasEnabled) OnDisable();
    _signalBus = std::move(signalBus);
    _wordConfig = std::move(wordConfig);
    _rules = std::move(rules);
    _tutorial = std::move(tutorial);
    _save = std::move(save);
    _features = std::move(features);
    // The fallback manager is built on the member bus, so this must come after _signalBus is set;
    // the parameter has been moved from by then.
    _boosters = boosters ? std::move(boosters) : std::make_shared<BoosterGamePlayManager>(_signalBus);
    _plusButtonService = std::move(plusButtonService);
    _lifes = std::move(lifes);
    _applicationEvents = std::move(applicationEvents);
    if (IsActiveAndEnabled()) OnEnable();
}

// The manager is borrowed, not owned. Going through OnDisable and OnEnable also cancels the wait
// left over from a release on the previous manager.
void FieldPlay::Attach(GamePlayFieldManager& manager) {
    const bool wasEnabled = !_subscriptions.empty();
    if (wasEnabled) OnDisable();
    _manager = &manager;
    if (IsActiveAndEnabled()) OnEnable();
}

void FieldPlay::OnEnable() {
    // Inject, Attach and enabling can come in different orders, and the call that finds everything
    // in place does the subscribing. The check for an empty list stops a second call from
    // subscribing twice, which would handle each click twice.
    if (!_manager || !_signalBus || !_boosters || !_subscriptions.empty()) return;
    auto& bus = *_signalBus;
    _boosters->Initialize();
    if (_applicationEvents && !_listening) {
        _applicationEvents->AddListener(this, foundation::app_events::ListenerPriorityLevel::Normal);
        _listening = true;
    }
    _subscriptions.push_back(bus.Subscribe<sig::PlusButtonSignal::PlusButtonClick>([this] { OnPlusButtonClick(); }));
    _subscriptions.push_back(bus.Subscribe<sig::BoosterSignal::BoosterApplied>([this] { OnBoosterApplied(); }));
    _subscriptions.push_back(bus.Subscribe<sig::ShuffleBoosterSignals::ShuffleWords>([this] { OnShuffleWords(); }));
    _subscriptions.push_back(
        bus.Subscribe<sig::GameplaySignal::ClearBroomWords>([this](const sig::GameplaySignal::ClearBroomWords& s) {
            // Entries that do not resolve to a tile are dropped. The trash can may come out null
            // as well, which ClearBroomWords handles itself.
            std::vector<Presenter*> swept;
            for (const auto& p : s.CollectedWordsPresenters)
                if (auto* tile = AsPresenter(p)) swept.push_back(tile);
            ClearBroomWords(AsPresenter(s.TrashWordPresenter), swept);
        }));
    // A level cleared or loaded forgets the hint on show.
    _subscriptions.push_back(bus.Subscribe<sig::GameplaySignal::LevelLoaded>([this] { _boosters->Clear(); }));
    _subscriptions.push_back(bus.Subscribe<sig::GameplaySignal::OnGameFieldReady>([this] {
        if (LaidOutFromSave()) StartTask(CheckMovesOfResumedField());
    }));
    _subscriptions.push_back(bus.Subscribe<sig::GameplaySignal::LevelUnloaded>([this] {
        _boosters->Clear();
        _cancellationTokenSource.Cancel();
    }));
}

// Clearing the subscriptions also marks the component as disabled, which OnEnable needs before it
// will subscribe again. The cancel ends the closing delay of the last release, so it cannot lift
// the block later.
void FieldPlay::OnDisable() {
    if (_listening && _applicationEvents) _applicationEvents->RemoveListener(this);
    _listening = false;
    _subscriptions.clear();
    if (_boosters) _boosters->Dispose();
    _cancellationTokenSource.Cancel();
}

// ---- helpers

bool FieldPlay::TutorialActive() const { return _tutorial && _tutorial->IsTutorialActive(); }

// Zero, which is also the answer without rules, means that neither a merged nor a rejected chain
// fires TurnEnded, and a rejected one fires no TurnProcessed.
int FieldPlay::LifeCount() const { return _rules ? _rules->GeneralSettings().life_count : 0; }

bool FieldPlay::NewTutorial() const { return _rules && _rules->GeneralSettings().new_tutorial; }

void FieldPlay::Haptic() const {
    if (_features) _features->Haptic();
}

void FieldPlay::Fire(auto&& signal) const {
    if (_signalBus) _signalBus->Fire(signal);
}

template <class S>
void FieldPlay::Fire() const {
    if (_signalBus) _signalBus->Fire<S>();
}

// Takes a pointer to the config's colour field so that the null check sits in one place; without a
// config the colour is white.
engine::scene::Color FieldPlay::Color(engine::scene::Color app::content::GameplayWordConfig::*member) const {
    return _wordConfig ? (*_wordConfig).*member : engine::scene::Color::White();
}

void FieldPlay::StartTask(tasks::Task<void> task) {
    if (!task.IsCompleted()) task.Forget();
}

bool FieldPlay::AnyTileInPlay() const { return !_manager->WordPresenters().empty(); }

// ---- the chain under the pointer

bool FieldPlay::UpdateCheck() const {
    if (!_manager) return false;
    if (_features && !_features->DialogsClosed()) return false;
    if (_manager->IsBlockAfterSelected()) return false;
    // Lives gate play outside the tutorial only, so the first tutorial can always be finished; a count below
    // 0 counts as none left.
    if (_lifes && !TutorialActive() && _lifes->Count().Value() <= 0) return false;
    return true;
}

// The topmost hit is often a child such as a label, so the search goes up through its parents to
// find the control it belongs to.
bool FieldPlay::IsControlAt(engine::scene::Scene& scene, engine::scene::Vector2 screenPoint) {
    auto* hit = engine::input::EventSystem::RaycastTopmost(scene, screenPoint);
    return hit && hit->GetComponentInParent<engine::ui::Selectable>();
}

// Null without a main camera or without a shape under the point. The shape may sit on a child of
// the tile, hence the search through the parents.
Presenter* FieldPlay::TileUnderPointer(engine::scene::Vector2 screenPoint) const {
    auto& scene = GetSceneObject().GetScene();
    auto* camera = engine::ui::Camera::GetMain(scene);
    if (!camera) return nullptr;
    const auto world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    auto* shape = engine::physics2d::Physics2D::OverlapPoint(scene, {world.x, world.y});
    if (!shape) return nullptr;
    return shape->GetSceneObject().GetComponentInParent<Presenter>();
}

void FieldPlay::Update() {
    if (!_manager) return;
    // In the tutorial the block that CheckWordsOnUnselect puts on for a turn is lifted again by
    // the next Update, so it does not last for the whole turn there.
    if (TutorialActive()) _manager->BlockInteractions(false);
    auto& scene = GetSceneObject().GetScene();
    const auto& pointer = engine::input::PointerInput::For(scene).GetSnapshot();
    // Decided once, when the pointer goes down, and kept for the whole hold: a drag that began on
    // a button stays a press on a control even after it has left the button.
    if (pointer.down) _pressOnControl = IsControlAt(scene, pointer.position);
    if (pointer.held && UpdateCheck()) {
        // While the broom is in use a held pointer neither selects tiles nor withdraws a hint.
        // ClearBroomWords ends this by resetting the flag.
        if (_boosters->IsBroomBoosterUsed) return;
        Presenter* tile = TileUnderPointer(pointer.position);
        // A touch of the field withdraws a hint on show; a press on a control of the screens (the broom, the
        // hint's video face) leaves it until it reaches a tile.
        if (_boosters->IsBoosterUsed && (!_pressOnControl || tile)) {
            Fire(sig::BoosterSignal::BoosterChangedState{false});
            _boosters->CheckBoosterState();
        }
        // The block is asked for again because the signals fired just above run handlers that may
        // have changed it since UpdateCheck.
        if (tile && !_manager->IsBlockAfterSelected()) {
            Fire(sig::BoosterSignal::BoosterChangedState{false});
            if (_tutorial) _tutorial->SkipGroupPanelView();
            HandleWordSelection(tile);
        }
    }
    if (pointer.up && UpdateCheck()) {
        if (!_manager->SelectedWords().empty()) {
            StartTask(CheckWordsOnUnselect());
            Fire(sig::GameplaySignal::HideOnceAnimation{});
        } else if (TutorialActive() && !NewTutorial()) {
            Fire<sig::GameplaySignal::UnselectedWords>();
        }
    }
}

// Handles one tile under the held pointer, frame after frame. Going back to an earlier tile
// shortens the chain; a new tile is appended to it. The chain is a reference to the manager's
// list, so each assignment changes the shared selection at once.
void FieldPlay::HandleWordSelection(Presenter* tile) {
    auto& chain = _manager->SelectedWords();
    auto service = _manager->Service();
    const int max = _manager->MaxSelectedElementsInChair();
    const auto selected = Color(&app::content::GameplayWordConfig::selectedColor);
    if (tile) {
        auto it = std::find(chain.begin(), chain.end(), tile);
        // The last tile is left out because a resting pointer reports it on every frame; without
        // that test each of those frames would clear the line and give a haptic.
        if (it != chain.end() && chain.size() >= 2 && tile != chain.back()) {
            const auto index = static_cast<size_t>(it - chain.begin());
            Haptic();
            Fire<sig::LineRendererSignal::Clear>();
            const bool newMechanic = TutorialActive() ? NewTutorial() : _manager->IsNewControlLogic();
            if (newMechanic) {
                // Keeps the touched tile. With the chain A B C D and the pointer back on B, index
                // is 1, so A and B stay and C and D return to their default look. B is then found
                // in the chain below and the method ends there, provided the service kept it.
                std::vector<Presenter*> keep(chain.begin(), chain.begin() + static_cast<long>(index) + 1);
                for (Presenter* t : chain)
                    if (std::find(keep.begin(), keep.end(), t) == keep.end()) t->Default();
                chain = service ? service->DrawLinesBetweenSelectedWordsNewMechanic(keep, selected, max, false, false)
                                : keep;
            } else {
                // Drops the touched tile as well. With the chain A B C D and the pointer back on
                // B, the tiles B, C and D are reset and only A is left. B is no longer in the
                // chain, so the code below appends it as a new tile and the result is A B.
                for (size_t i = index; i < chain.size(); ++i) chain[i]->Default();
                chain.erase(chain.begin() + static_cast<long>(index), chain.end());
                if (!chain.empty() && service) chain = service->DrawLinesBetweenSelectedWords(chain, selected, max);
            }
            Fire(sig::ScoreComboSignals::AllSelectedWords{ToPresenterList(chain)});
        }
    }
    if (!tile || std::find(chain.begin(), chain.end(), tile) != chain.end()) return;
    // A full chain ignores further tiles, while the step back above still works at full length.
    if (static_cast<int>(chain.size()) >= max) return;
    // Fired before the tile is appended, so the group signal carries the chain as it was without
    // it. AllSelectedWords at the end carries the chain after the change.
    if (IsGroupTile(tile))
        Fire(sig::GameplaySignal::GroupStateWordSelected{sig::PresenterPtr(tile), ToPresenterList(chain)});
    else
        Fire<sig::GameplaySignal::SingleStateWordSelected>();
    chain.push_back(tile);
    if (_tutorial) _tutorial->SelectedWordsChanged();
    CheckOnceSelect(tile);
    // The tutorial is asked after the tile has joined, so it can judge the chain as it would be. A
    // true answer takes the tile out again and skips the haptic.
    if (_tutorial && _tutorial->ValidateTutorialSelection())
        std::erase(chain, tile);
    else
        Haptic();
    if (!chain.empty() && service) {
        // The service's return value replaces the chain, so the service has the last word on which
        // tiles are selected.
        chain = _manager->IsNewControlLogic()
                    ? service->DrawLinesBetweenSelectedWordsNewMechanic(chain, selected, max, false, false)
                    : service->DrawLinesBetweenSelectedWords(chain, selected, max);
    }
    Fire<sig::GameplaySignal::SelectedWords>();
    Fire(sig::ScoreComboSignals::AllSelectedWords{ToPresenterList(chain)});
}

// Runs right after a tile was appended. A first tile that is a group shows the animation, and from
// the second tile on it is hidden; a single plain tile fires neither signal.
void FieldPlay::CheckOnceSelect(Presenter* tile) {
    const auto& chain = _manager->SelectedWords();
    if (chain.size() == 1 && IsGroupTile(tile))
        Fire<sig::GameplaySignal::ShowOnceAnimation>();
    else if (chain.size() > 1)
        Fire(sig::GameplaySignal::HideOnceAnimation{ToPresenterList(chain)});
}

// A release can be missed while the application is paused, so on return a chain still selected is
// judged as if the pointer had just been let go. Entering the pause changes nothing.
void FieldPlay::OnPause(bool isPause) {
    if (!isPause && _manager && !_manager->SelectedWords().empty()) StartTask(CheckWordsOnUnselect());
}

// Reports completion at once and leaves the started turn running, so the caller of the pause event
// does not wait for a merge.
tasks::Task<void> FieldPlay::OnPause(bool isPause, tasks::CancellationToken) {
    OnPause(isPause);
    return tasks::CompletedTask();
}

// ---- release, matching and groups

tasks::Task<void> FieldPlay::CheckWordsOnUnselect() {
    // The guard lowers the counter on every way out, including early returns and exceptions. A
    // release that merges is counted here and again in ProcessWordsCollection, so only zero says
    // that no turn is running.
    ++_runningTurns;
    engine::ScopeExit running{[this] { --_runningTurns; }};
    // Ends the closing delay of an earlier release. Otherwise that delay could run out in the
    // middle of this turn and lift the block this turn has put on.
    _cancellationTokenSource.Cancel();
    _cancellationTokenSource = TurnTokens(*this, *_manager);
    const auto token = _cancellationTokenSource.Token();
    // A second source, which a later release does not cancel: only the end of the level or of the
    // component counts as a reason to drop the tutorial step below.
    const auto turn = TurnTokens(*this, *_manager);
    const auto levelToken = turn.Token();
    try {
        Fire(sig::PlusButtonSignal::PlusButtonInteractable{false});
        auto& chain = _manager->SelectedWords();
        // Noted before the chain is emptied. The rejection plays its animation on this tile, and
        // the merge reports it as the last correct word.
        _selectedWordLast = chain.empty() ? nullptr : chain.back();
        // One tile is no move: it gets its default look back and the plus button is enabled at
        // once. For longer chains the button waits for the pair search after the turn.
        if (chain.size() < 2) {
            Fire(sig::PlusButtonSignal::PlusButtonInteractable{true});
            Fire<sig::GameplaySignal::UnselectedWords>();
            _manager->BlockInteractions(false);
            Reset();
        } else {
            _manager->BlockInteractions(true);
            // CheckWordsChain empties the shared list, and the tutorial's EndStep still needs the
            // tiles that were in it.
            const auto copy = chain;
            co_await UntilDestroyed(*this, CheckWordsChain());
            // Checked by hand because the steps inside CheckWordsChain can end quietly on a
            // cancelled token instead of throwing.
            if (levelToken.IsCancellationRequested()) co_return;
            if (TutorialActive()) Fire(sig::TutorialSignals::EndStep(ToPresenterList(copy)));
        }
        co_await UntilDestroyed(*this, tasks::Delay(Delay, token));
        Fire(sig::BoosterSignal::BoosterChangedState{true});
        _manager->BlockInteractions(false);
    } catch (const engine::OperationCanceledException&) {
        // A later release, or the end of the level, took over.
    } catch (const std::exception& e) {
        kLog.Error("Chain release failed: {}", e.what());
        // Without this, a failed turn would leave the block on and the player could select nothing
        // more.
        _manager->BlockInteractions(false);
    }
}

void FieldPlay::Reset() {
    Fire<sig::LineRendererSignal::Clear>();
    auto& chain = _manager->SelectedWords();
    for (Presenter* t : chain)
        if (t) t->Default();
    chain.clear();
}

// True for an empty chain, as all_of is; CheckWordsChain has already returned in that case.
bool FieldPlay::IsSelectedWordsFromOneCategory(const std::string& category) const {
    const auto& chain = _manager->SelectedWords();
    return std::all_of(chain.begin(), chain.end(), [&](const Presenter* t) { return t->Category == category; });
}

tasks::Task<void> FieldPlay::CheckWordsChain() {
    const auto turn = TurnTokens(*this, *_manager);
    const auto token = turn.Token();
    auto& chain = _manager->SelectedWords();
    if (chain.empty()) co_return;
    const std::string category = chain.front()->Category;
    // A chain whose first tile has no category of the level never merges.
    const int* known = category.empty() ? nullptr : _manager->Categories().Find(category);
    const int total = known ? *known : 0;
    const int groups =
        static_cast<int>(std::count_if(chain.begin(), chain.end(), [](const Presenter* t) { return t->GroupState; }));
    Haptic();
    // A chain of one category merges. Once MovesLeftDecision has marked the field finished, a
    // chain of mixed categories is accepted too, as long as its first tile has a known category.
    if (known && (IsSelectedWordsFromOneCategory(category) || _manager->IsFinished())) {
        Fire<sig::GameplaySignal::SelectionEnded>();
        co_await UntilDestroyed(*this, ProcessGroupSelection(total, groups));
    } else {
        if (_selectedWordLast) _selectedWordLast->PlayIncorrectAnimation();
        for (Presenter* t : chain) StartTask(t->Incorrect());
        if (LifeCount() > 0) {
            const auto type = _manager->LevelInfo() ? _manager->LevelInfo()->GetLevelType() : LevelType::Default;
            Fire(sig::GameplaySignal::TurnProcessed{false, type});
            Fire<sig::GameplaySignal::TurnEnded>();
        }
        Fire<sig::GameplaySignal::IncorrectWordSelected>();
        const auto c = Color(&app::content::GameplayWordConfig::incorrectColor);
        Fire(sig::LineRendererSignal::SetColor{sig::ColorRgba{c.r, c.g, c.b, c.a}});
        _manager->ClearSelectedWords();
        co_await UntilDestroyed(*this, tasks::Delay(Delay, token));
    }
    if (token.IsCancellationRequested()) co_return;
    // Runs after a merge and after a rejection alike. FindAllMatchingWords has to come first,
    // because CheckMatchingWords reads the pair list as it stands and does not rebuild it.
    if (!TutorialActive() && AnyTileInPlay()) {
        co_await UntilDestroyed(*this, tasks::DelayFrame(DelaySmall, token));
        _manager->FindAllMatchingWords();
        co_await UntilDestroyed(*this, CheckMatchingWords());
    }
}

// Adds up the words behind the tiles: a group tile counts what it has collected, any other tile
// counts one. A group of 3 with two single words gives 5, which completes a category of 5.
tasks::Task<void> FieldPlay::ProcessGroupSelection(int total, int groups) {
    const auto& chain = _manager->SelectedWords();
    int collected = 0;
    for (const Presenter* t : chain) collected += t->GroupState ? t->CollectedWordsFromGroup : 1;
    (void)groups;
    co_await UntilDestroyed(*this, ProcessWordsCollection(collected, total));
}

// Shared by a normal merge and the broom. Both must have the chain in SelectedWords with the
// surviving tile at its end, and that tile in _selectedWordLast.
tasks::Task<void> FieldPlay::ProcessWordsCollection(int collected, int total) {
    ++_runningTurns;
    engine::ScopeExit running{[this] { --_runningTurns; }};
    const auto turn = TurnTokens(*this, *_manager);
    const auto token = turn.Token();
    // A mixed chain accepted on a field without moves can overfill its group; it still completes.
    const bool completed = collected >= total;
    if (_tutorial && _tutorial->CheckWordsFromGroupCollectedTutorial()) co_return;
    if (TutorialActive()) Fire(sig::TutorialSignals::StepCompleted{});
    // A copy, since the shared list may change during the signals and waits below, while
    // TryToCollectResources still needs these tiles.
    const std::vector<Presenter*> chain = _manager->SelectedWords();
    Presenter* last = _selectedWordLast ? _selectedWordLast : (chain.empty() ? nullptr : chain.back());
    Fire(sig::GameplaySignal::AllCorrectWordsSelected{ToPresenterList(chain)});
    Fire(sig::GameplaySignal::CorrectWordSelected{sig::PresenterPtr(last)});
    co_await UntilDestroyed(*this, SelectedWordsRemoved(collected, total));
    if (LifeCount() > 0) Fire<sig::GameplaySignal::TurnEnded>();
    // SelectedWordsRemoved leaves the last tile in play as the group. Once the group is complete
    // that tile goes too, with whatever else has its category, so AnyTileInPlay no longer counts
    // it.
    if (completed && last) {
        const std::string category = last->Category;
        std::erase_if(_manager->MutableWordPresenters(), [&](const Presenter* t) { return t->Category == category; });
    }
    if (_features) _features->TryToCollectResources(chain);
    _manager->ClearSelectedWords();
    try {
        if (!TutorialActive()) co_await UntilDestroyed(*this, tasks::Delay(Delay, token));
        // The rows are checked one delay after the merge and the level's completion one delay
        // later; the tutorial skips both waits. Only a completed group can finish the level.
        _manager->CheckRowHide(false);
        if (!TutorialActive()) co_await UntilDestroyed(*this, tasks::Delay(Delay, token));
        if (completed) CheckForLevelCompletion();
    } catch (const engine::OperationCanceledException&) {
        // The level was left during the merge.
    }
}

// The last tile survives and becomes the group, while the others leave the list of tiles in play
// and are disabled.
tasks::Task<void> FieldPlay::SelectedWordsRemoved(int collected, int total) {
    const auto& chain = _manager->SelectedWords();
    if (chain.empty()) co_return;
    if (TutorialActive())
        for (Presenter* t : chain) t->SetColliderState(false);
    Presenter* last = chain.back();
    bool trashCan = false;
    for (Presenter* t : chain) {
        trashCan = trashCan || t->IsTrashCan;
        if (t == last) continue;
        std::erase(_manager->MutableWordPresenters(), t);
        t->AnimationDisabled();
    }
    // The other tiles are going away, so the mark passes to the survivor. BroomSweep looks for a
    // tile with this mark, and without it no later sweep could start.
    if (trashCan) last->SetTrashCan();
    // The count shown stops at the total: 7 collected of 5 is shown as 5 of 5. The view is started
    // without waiting for it.
    StartTask(last->GroupView(std::min(collected, total), total, true, false));
}

// ---- batches, moves left and the win

bool FieldPlay::RoomForBatch() {
    IGameField* field = _manager->ActiveGameField();
    // Without a plus-button service nothing limits the field, so there is room. With one, a field
    // that cannot be measured counts as having none.
    if (!_plusButtonService) return true;
    if (!field || !field->RowsParent()) return false;
    return _plusButtonService->IsEnoughSpaceOnTheField(
        _manager->LevelInfo().get(), field::MeasureRows(*field->RowsParent(), _manager->CreatedRowsWithWordPresenter()),
        field->Spacing());
}

// Relies on the pair list its caller has just rebuilt. The plus button is enabled a frame after
// the decision, whichever way it went, unless the wait was cancelled.
tasks::Task<void> FieldPlay::CheckMatchingWords() {
    if (TutorialActive()) co_return;
    const auto turn = TurnTokens(*this, *_manager);
    const auto token = turn.Token();
    try {
        co_await UntilDestroyed(*this, MovesLeftDecision(token));
        co_await UntilDestroyed(*this, tasks::DelayFrame(1, token));
        Fire(sig::PlusButtonSignal::PlusButtonInteractable{true});
    } catch (const engine::OperationCanceledException&) {
    }
}

// An ordinary level looks at the level progress and a daily challenge at its own saved words;
// other level types count as newly laid out. An empty saved list counts as no save.
bool FieldPlay::LaidOutFromSave() const {
    const auto& level = _manager->LevelInfo();
    if (!level || TutorialActive() || !_save) return false;
    if (level->GetLevelType() == LevelType::Default) {
        auto progress = _save->HasLevelProgress() ? _save->LevelProgress() : nullptr;
        return progress && progress->WordsData() && !progress->WordsData()->empty();
    }
    if (level->GetLevelType() == LevelType::DailyChallenge) {
        auto saved = _save->DailySavedWords();
        return saved && !saved->empty();
    }
    return false;
}

// A field saved after a turn that left no pair (the no-more-moves screen, or the plus button, was next) offers
// that way on again instead of waiting for a move that cannot come.
tasks::Task<void> FieldPlay::CheckMovesOfResumedField() {
    const auto turn = TurnTokens(*this, *_manager);
    const auto token = turn.Token();
    try {
        std::function<bool()> settingUp = [this] { return _manager->IsSetupRunning(); };
        co_await UntilDestroyed(*this, tasks::WaitWhile(std::move(settingUp), token));
        auto service = _manager->Service();
        // A resumed field with a pair left needs no decision, so it stops here without touching
        // the plus button.
        if (!service || !AnyTileInPlay() || !service->AllMatchingWords().Empty()) co_return;
        co_await UntilDestroyed(*this, MovesLeftDecision(token));
    } catch (const engine::OperationCanceledException&) {
    }
}

// Chooses the way on from three facts: batches left, pairs left and room for a batch. With 2
// batches left and no pair, NoMoreGroups is fired if a batch fits, and the field is marked
// finished if it does not. With a pair left the player simply goes on.
tasks::Task<void> FieldPlay::MovesLeftDecision(tasks::CancellationToken token) {
    auto service = _manager->Service();
    if (!service) co_return;
    const bool room = RoomForBatch();
    const bool pairs = !service->AllMatchingWords().Empty();
    if (_manager->WordsPlus() > 0) {
        if (pairs) {
            Fire(sig::PlusButtonSignal::PlusButtonInteractable{true});
        } else if (room) {
            // NoMoreGroups is held back until the gameplay screen is showing, so it does not
            // arrive under another screen.
            if (_features) co_await UntilDestroyed(*this, _features->WaitForGameplayScreen(token));
            Fire<sig::GameplaySignal::NoMoreGroups>();
        } else {
            _manager->SetFinished(true);
            service->FinishedGame();
        }
        co_return;
    }
    const auto enabled =
        service->GettingEnabledWordPresenters(service->GettingEnableRows(_manager->CreatedRowsWithWordPresenter()));
    // With no batch left, the field is finished only if tiles remain without a pair. An empty
    // field is no dead end: CheckForLevelCompletion handles it as a win.
    if (!pairs && !enabled.empty()) {
        _manager->SetFinished(true);
        service->FinishedGame();
    }
}

// The level is won when no batch is left and no enabled tile remains in the enabled rows. A hidden
// batch therefore holds the win back even on an empty field.
void FieldPlay::CheckForLevelCompletion() {
    if (TutorialActive() || _manager->WordsPlus() > 0) return;
    auto service = _manager->Service();
    if (service &&
        !service->GettingEnabledWordPresenters(service->GettingEnableRows(_manager->CreatedRowsWithWordPresenter()))
             .empty())
        return;
    const auto& level = _manager->LevelInfo();
    // Stored before LevelCompleted goes out, so the signal's handlers find it in place.
    if (level && level->GetLevelType() == LevelType::Default && _features) _features->StoreWinScreenEventInfo();
    Fire(sig::GameplaySignal::LevelCompleted{level});
}

void FieldPlay::OnPlusButtonClick() { StartTask(OnPlusButtonClickAsync()); }

tasks::Task<void> FieldPlay::OnPlusButtonClickAsync() {
    ++_runningTurns;
    engine::ScopeExit running{[this] { --_runningTurns; }};
    const auto turn = TurnTokens(*this, *_manager);
    const auto token = turn.Token();
    // Held by copy, so the level's data stays valid across the waits even if the manager moves on
    // to another level.
    const auto level = _manager->LevelInfo();
    if (!level) co_return;
    _boosters->CheckBoosterState();
    IGameField* field = _manager->ActiveGameField();
    // A click with no batch left reveals nothing (the tutorial's button can still fire one); in the tutorial it
    // still ends the plus step, which would otherwise wait for good.
    if (_manager->WordsPlus() <= 0) {
        if (TutorialActive() && _plusButtonService)
            _plusButtonService->OnPlusButtonClick(level.get(), field::FieldRows{}, 0, field ? field->Spacing() : 0.f);
        co_return;
    }
    // Measured anew at each call, because the batch adds rows between the first use and the
    // second.
    auto measure = [&] {
        return field && field->RowsParent()
                   ? field::MeasureRows(*field->RowsParent(), _manager->CreatedRowsWithWordPresenter())
                   : field::FieldRows{};
    };
    const float spacing = field ? field->Spacing() : 0.f;
    // Asked with the count before this batch is taken off. A refusal ends the click before tiles
    // or counters change here.
    if (_plusButtonService &&
        !_plusButtonService->UpdatedFieldSizeAndView(level.get(), measure(), _manager->WordsPlus(), spacing))
        co_return;
    // The third argument numbers the batch from 1 and must be worked out before the counter drops.
    // With 3 batches in the level and 3 left it is 3 - 3 + 1 = 1; with 1 left it is 3.
    _manager->GenerateWordsInRows(level->WordsPerPlus(), true, level->WordsPlus() - _manager->WordsPlus() + 1, false);
    _manager->BlockInteractions(false);
    _manager->SetWordsPlus(_manager->WordsPlus() - 1);
    _manager->SetAddWordsOnPlus(_manager->AddWordsOnPlus() + 1);
    if (_plusButtonService)
        _plusButtonService->OnPlusButtonClick(level.get(), measure(), _manager->WordsPlus(), spacing);
    Fire(sig::PlusButtonSignal::AddWordOnPlusButton{_manager->AddWordsOnPlus()});
    if (_features) _features->RowsAddedEvent();
    try {
        co_await UntilDestroyed(*this, tasks::DelayFrame(1, token));
        if (level->GetLevelType() == LevelType::DailyChallenge) Fire<sig::DailyChallengeSignals::GameFieldUpdated>();
        Fire<sig::GameplaySignal::TurnEnded>();
        // The pair list is rebuilt below, so the next hint starts again from its first entry.
        _manager->SetBoosterIterator(0);
        co_await UntilDestroyed(*this, tasks::DelayFrame(1, token));
        _manager->FindAllMatchingWords();
        co_await UntilDestroyed(*this, tasks::Delay(100, token));
        if (TutorialActive()) co_return;
        if (!_rules || !_rules->GameOnPlus()) co_return;
        if (!_features || !_features->InterstitialIsReady()) co_return;
        const int index = _save ? _save->LevelIndex() : 0;
        // Below the configured level no interstitial is shown: with a setting of 5, index 4 stops
        // here and index 5 goes on. Without a save the index counts as 0.
        if (index < _rules->GeneralSettings().PlusButtonInterstitialLevels()) co_return;
        co_await UntilDestroyed(*this, _features->ShowPlusInterstitial());
    } catch (const engine::OperationCanceledException&) {
    }
}

// ---- boosters

void FieldPlay::OnBoosterApplied() {
    // Raised before a pair is looked for, since CheckBoosterState withdraws a hint only while this
    // flag is set.
    _boosters->IsBoosterUsed = true;
    CheckMatchingWordsOnBooster();
}

void FieldPlay::CheckMatchingWordsOnBooster() {
    FindNotUsingBoosterWords();
    if (_boosters->WordsByHintBoosterUsed().empty()) StartTask(CheckMatchingWords());
}

// Successive hints walk through the pair list by means of an iterator kept in the manager. With 3
// pairs and the iterator at 2, a disabled tile in that pair moves it on to (2 + 1) % 3 = 0, and 1
// is stored for the next hint.
void FieldPlay::FindNotUsingBoosterWords() {
    auto service = _manager->Service();
    if (!service) return;
    const auto& map = service->AllMatchingWords();
    if (map.Empty()) return;
    const int size = static_cast<int>(map.Size());
    int iterator = _manager->BoosterIterator();
    if (iterator >= size || iterator < 0) iterator = 0;
    std::vector<Presenter*> pair = map.Entries()[static_cast<size_t>(iterator)].second;
    if (std::any_of(pair.begin(), pair.end(), [](const Presenter* t) { return !t || t->IsDisabled; })) {
        iterator = (iterator + 1) % size;
        pair = map.Entries()[static_cast<size_t>(iterator)].second;
    }
    // Must come before the drawing, because the old control logic draws the pair as stored in the
    // boosters.
    _boosters->ApplyBooster(pair);
    const auto color = Color(&app::content::GameplayWordConfig::correctedColor);
    // The chain returned by the service is ignored in both branches: a hint draws a line without
    // becoming the player's selection.
    if (_manager->IsNewControlLogic())
        service->DrawLinesBetweenSelectedWordsNewMechanic(pair, color, _manager->MaxSelectedElementsInChair(), false,
                                                          true);
    else
        service->DrawLinesBetweenSelectedWords(_boosters->WordsByHintBoosterUsed(), color);
    _manager->SetBoosterIterator(iterator + 1);
}

// Called through the signal that BroomSweep fires after the last departure, while words may still
// be in flight. It builds a chain from the swept words and sends it through the same merge as a
// player's move.
void FieldPlay::ClearBroomWords(Presenter* trashCan, const std::vector<Presenter*>& swept) {
    if (!trashCan) {
        kLog.Error("A broom sweep ended without a trash can");
        // The flag has to be reset even here, or Update would go on ignoring a held pointer.
        _boosters->ResetBroomBooster();
        return;
    }
    // A swept tile counts at least one word. A trash can holding 2, a single word and a group of 3
    // give 2 + 1 + 3 = 6.
    int collected = trashCan->CollectedWordsCount;
    for (const Presenter* t : swept) collected += t->CollectedWordsCount > 1 ? t->CollectedWordsCount : 1;
    const int* known = _manager->Categories().Find(trashCan->Category);
    const int total = known ? *known : 0;
    StartTask(trashCan->GroupView(std::min(collected, total), total, true, false));
    _boosters->ResetBroomBooster();
    _selectedWordLast = trashCan;
    auto& chain = _manager->SelectedWords();
    chain.insert(chain.end(), swept.begin(), swept.end());
    // The trash can goes in last because SelectedWordsRemoved keeps the tile at the end of the
    // chain and disables the others.
    chain.push_back(trashCan);
    if (_tutorial) _tutorial->SelectedWordsChanged();
    StartTask(ProcessWordsCollection(collected, total));
    // CheckWordsChain searches for pairs after a player's move; the broom bypasses it, so the
    // search is started here.
    if (!TutorialActive() && AnyTileInPlay()) {
        _manager->FindAllMatchingWords();
        StartTask(CheckMatchingWords());
    }
    Fire(sig::BoosterSignal::BoosterChangedState{true});
}

// Groups the visible, enabled tiles by category, in the order in which categories first appear.
// Tiles A1 B1 A2 C1 B2 give the groups A1 A2, then B1 B2, then C1.
std::vector<std::vector<Presenter*>> FieldPlay::GetSortedWords() const {
    std::vector<std::string> order;
    std::vector<std::vector<Presenter*>> groups;
    for (Presenter* t : _manager->AllWordPresenters()) {
        if (!t || t->IsDisabled || !t->GetSceneObject().IsActiveInHierarchy()) continue;
        auto it = std::find(order.begin(), order.end(), t->Category);
        if (it == order.end()) {
            order.push_back(t->Category);
            groups.push_back({t});
        } else {
            groups[static_cast<size_t>(it - order.begin())].push_back(t);
        }
    }
    return groups;
}

void FieldPlay::OnShuffleWords() {
    const auto groups = GetSortedWords();
    if (_rules && _rules->NewShuffleLogic())
        ShuffleWithoutPositionChange(groups);
    else
        ShuffleWithPositionChange(groups);
}

// Deals the grouped tiles out over the places the visible tiles already take. If indexes 0, 2 and
// 3 hold A1, B1 and A2 while 1 is disabled, they receive A1, A2 and B1, and index 1 stays as it
// was.
void FieldPlay::ShuffleWithoutPositionChange(const std::vector<std::vector<Presenter*>>& groups) {
    std::vector<Presenter*> regrouped;
    for (const auto& g : groups) regrouped.insert(regrouped.end(), g.begin(), g.end());
    auto& all = _manager->MutableAllWordPresenters();
    std::vector<engine::scene::Vector3> positions;
    std::vector<size_t> slots;
    for (size_t i = 0; i < all.size(); ++i) {
        Presenter* t = all[i];
        if (!t || t->IsDisabled || !t->GetSceneObject().IsActiveInHierarchy()) continue;
        slots.push_back(i);
        positions.push_back(t->GetTransform().GetPosition());
    }
    // Runs only after all positions have been read. Moving tiles in the first loop would make
    // later reads return places already changed.
    for (size_t k = 0; k < slots.size() && k < regrouped.size(); ++k) {
        all[slots[k]] = regrouped[k];
        regrouped[k]->GetTransform().SetPosition(positions[k]);
    }
    // Saved before the reload is asked for, so the new order is in the save by the time the field
    // is set up again.
    if (_save) _save->SaveShuffledTiles(_manager->AllWordPresenters());
    const auto level = _manager->LevelInfo();
    if (level && level->GetLevelType() == LevelType::Default && _save && _save->ReloadLevel()) {
        // The tiles above belong to the field being unloaded: the pair search waits for the new field and
        // runs on its own tiles.
        auto waitForField = [](FieldPlay* self, std::vector<std::vector<Presenter*>>) -> tasks::Task<void> {
            const auto turn = TurnTokens(*self, *self->_manager);
            const auto token = turn.Token();
            try {
                std::function<bool()> settingUp = [self] { return self->_manager->IsSetupRunning(); };
                co_await UntilDestroyed(*self, tasks::WaitWhile(std::move(settingUp), token));
                co_await UntilDestroyed(*self, tasks::DelayFrame(1, token));
                self->_manager->FindAllMatchingWords();
                auto service = self->_manager->Service();
                // If the new field has no pair either, its own tiles are grouped afresh; the
                // groups passed in belong to the old field and are not used.
                if (service && service->AllMatchingWords().Empty())
                    self->ShuffleWithPositionChange(self->GetSortedWords());
            } catch (const engine::OperationCanceledException&) {
            }
        };
        // The lambda captures nothing and takes its input as arguments: a coroutine copies its
        // parameters into its frame, whereas captures would be gone with the lambda object at the
        // return below.
        StartTask(waitForField(this, groups));
        return;
    }
    _manager->FindAllMatchingWords();
    auto service = _manager->Service();
    if (service && service->AllMatchingWords().Empty()) ShuffleWithPositionChange(groups);
}

// Moves each grouped tile to the end of the list in turn, so ungrouped entries end up in front.
// The list A1 B1 X A2 with the groups A1 A2 and B1 becomes X A1 A2 B1. Only the order of the list
// is changed and saved here; the transforms are left alone.
void FieldPlay::ShuffleWithPositionChange(const std::vector<std::vector<Presenter*>>& groups) {
    auto& all = _manager->MutableAllWordPresenters();
    for (const auto& g : groups)
        for (Presenter* t : g) {
            auto it = std::find(all.begin(), all.end(), t);
            if (it == all.end()) continue;
            all.erase(it);
            all.push_back(t);
        }
    if (_save) _save->SaveShuffledTiles(_manager->AllWordPresenters());
}

}  // namespace tessaline::game
