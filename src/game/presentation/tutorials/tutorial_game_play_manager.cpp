/*
 * Runs the tutorial's steps on the play field. A hand signal starts a coroutine that waits, picks
 * a word queue by index, matches its texts to tiles in play, locks the other tiles and fires
 * WordsPositions with the matches. The field in turn calls hooks that check the player's chain
 * against _tutorialWordsQueue, the queue the classic handler stored last. One Initialize
 * subscribes to the signals, the other attaches the field; until a field is attached the tile
 * lists are empty. The waits share the token source _life, so Dispose and destruction end them.
 */
#include "game/presentation/tutorials/tutorial_game_play_manager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "game/core/field/game_field.hpp"
#include "game/core/field/game_field_logic.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::game::presentation {

namespace sig = app::signals;
namespace tasks = engine::tasks;

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger("TutorialGamePlayManager"); }

// Folds only A to Z, so other characters must match byte for byte: "Cat" equals "CAT", but "É" and
// "é" differ.
bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

bool Contains(const std::vector<Presenter*>& list, const Presenter* tile) {
    return std::find(list.begin(), list.end(), tile) != list.end();
}

// InPlay and All return references, so the empty answer needs storage that outlives the call.
const std::vector<Presenter*> kNoTiles;
}  // namespace

TutorialGamePlayManager::TutorialGamePlayManager(std::shared_ptr<engine::signals::SignalBus> signalBus,
                                                 std::shared_ptr<app::content::TutorialDescriptionConfig> config,
                                                 std::shared_ptr<app::config::GeneralSettingsConfigProvider> settings,
                                                 std::shared_ptr<app::save::User> user)
    : _signalBus(std::move(signalBus)),
      _config(std::move(config)),
      _generalSettings(std::move(settings)),
      _user(std::move(user)) {}

// The step coroutines use this object after their waits. Cancelling makes a pending Delay throw
// OperationCanceledException, which they catch, so they do not resume into a destroyed manager.
TutorialGamePlayManager::~TutorialGamePlayManager() { _life.Cancel(); }

void TutorialGamePlayManager::Initialize() {
    // A second call must not subscribe again, or one signal would start its step twice.
    if (!_subscriptions.empty()) return;
    _subscriptions.push_back(_signalBus->Subscribe<sig::TutorialSignals::ShowHand>(
        [this](const sig::TutorialSignals::ShowHand& s) { Start(OnTutorialShowHand(s.AnimationIndex)); }));
    _subscriptions.push_back(_signalBus->Subscribe<sig::TutorialSignals::ShowHandVersion3>(
        [this](const sig::TutorialSignals::ShowHandVersion3& s) {
            Start(OnTutorialShowHandVersion3(s.AnimationIndex, s.FirstWord));
        }));
    _subscriptions.push_back(
        _signalBus->Subscribe<sig::TutorialSignals::SequenceEnded>([this] { Start(OnSequenceEnded()); }));
}

void TutorialGamePlayManager::Dispose() {
    _subscriptions.clear();
    _life.Cancel();
}

// Signal handlers cannot await, so a task still in progress is detached and goes on by itself.
void TutorialGamePlayManager::Start(tasks::Task<void> task) {
    if (!task.IsCompleted()) task.Forget();
}

// Either condition is enough: a user who has finished the tutorial has it active again while
// IsTutorialFromSettings holds.
bool TutorialGamePlayManager::IsTutorialActive() const {
    return !_user->IsTutorialFinished() || _user->IsTutorialFromSettings();
}

bool TutorialGamePlayManager::IsTutorialFromSettings() const { return _user->IsTutorialFromSettings(); }

// When this is on, both chain checks below return false at once, because they compare with the
// classic queue only.
bool TutorialGamePlayManager::NewTutorial() const {
    return _generalSettings && _generalSettings->GetConfigInstance().new_tutorial;
}

const std::vector<Presenter*>& TutorialGamePlayManager::InPlay() const {
    const auto* field = _field.Get();
    return field ? field->WordPresenters() : kNoTiles;
}

const std::vector<Presenter*>& TutorialGamePlayManager::All() const {
    const auto* field = _field.Get();
    return field ? field->AllWordPresenters() : kNoTiles;
}

const std::vector<Presenter*>* TutorialGamePlayManager::Chain() const {
    auto* field = _field.Get();
    return field && _hasChain ? &field->SelectedWords() : nullptr;
}

// ---- hooks of the field

void TutorialGamePlayManager::Initialize(GamePlayFieldManager& field, float fieldOffset) {
    _fieldOffset = fieldOffset;
    _field = &field;
    // Everything up to the activity check is reset for each field, even with the tutorial
    // inactive, so no chain or step tiles of an earlier field remain.
    _hasChain = false;
    IGameField* layout = field.ActiveGameField();
    // Only records that there are rows to move back; the rows are not moved here. OnSequenceEnded
    // reads the flag together with _fieldOffset.
    _rowsShifted = layout && layout->RowsParent();
    _stepTiles.clear();
    if (!IsTutorialActive()) return;
    for (Presenter* tile : field.WordPresenters())
        if (tile) tile->SetOutlineState(false);
}

void TutorialGamePlayManager::SkipGroupPanelView() {
    if (IsTutorialActive()) _signalBus->Fire(sig::TutorialSignals::SkipGroupPanelView{});
}

// From here on Chain() returns the field's list; attaching a field or ending the sequence turns it
// off again.
void TutorialGamePlayManager::SelectedWordsChanged() { _hasChain = true; }

int TutorialGamePlayManager::GetWordIndex(const Presenter& tile) const {
    const auto& words = _tutorialWordsQueue.Words;
    auto it = std::find(words.begin(), words.end(), tile.Word);
    return it == words.end() ? -1 : static_cast<int>(it - words.begin());
}

// True means the chain breaks the queue's order, not that it is valid. With the queue SUN, MOON,
// STAR, the chain SUN, MOON has the indices 0, 1 and returns false, while MOON alone has index 1
// at position 0, so HideOnceAnimation fires and the result is true. A word outside the queue has
// index -1 and fails at any position.
bool TutorialGamePlayManager::ValidateTutorialSelection() {
    const auto* selected = Chain();
    if (IsTutorialInactive() || NewTutorial() || !selected) return false;
    const auto& chain = *selected;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (!chain[i] || GetWordIndex(*chain[i]) != static_cast<int>(i)) {
            _signalBus->Fire(sig::GameplaySignal::HideOnceAnimation{});
            return true;
        }
    }
    return false;
}

// True means the chain was refused and has been cleared. Unlike ValidateTutorialSelection it also
// demands the full length: of a three-word queue, a correct chain of two passes there but is
// cleared here.
bool TutorialGamePlayManager::CheckWordsFromGroupCollectedTutorial() {
    const auto* selected = Chain();
    if (IsTutorialInactive() || NewTutorial() || !selected) return false;
    const auto& chain = *selected;
    if (chain.size() != _tutorialWordsQueue.Words.size()) {
        Clear();
        return true;
    }
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (!chain[i] || GetWordIndex(*chain[i]) != static_cast<int>(i)) {
            Clear();
            return true;
        }
    }
    return false;
}

void TutorialGamePlayManager::Clear() {
    if (const auto* selected = Chain()) {
        // The field empties this list when it hears ClearSelectedWords: look at a copy.
        const auto chain = *selected;
        for (Presenter* tile : chain)
            if (tile) tile->Default();
    }
    // Outside the check above, so the event and the signal go out even when there is no chain.
    _clearSelectedWords.Invoke();
    _signalBus->Fire(sig::GameplaySignal::UnselectedWords{});
}

// ---- ordering

std::vector<Presenter*> TutorialGamePlayManager::SortedWords(std::vector<Presenter*> list,
                                                             const std::string& firstWord) {
    auto it = std::find_if(list.begin(), list.end(), [&](const Presenter* t) {
        return t && (SameTextIgnoringCase(t->Word, firstWord) || SameTextIgnoringCase(t->Category, firstWord));
    });
    // Moves the match to the front and keeps the order of the rest: A, B, C with C found becomes
    // C, A, B. Without a match the path starts at the list's own first tile.
    if (it != list.end()) std::rotate(list.begin(), it, it + 1);
    return SortElementsByNearest(list);
}

// Each round measures from the tile placed last, not from the start: tiles at x = 0, 3, -2, 4 come
// out as 0, -2, 3, 4. Tiles are dereferenced unchecked, so the list must hold no null.
std::vector<Presenter*> TutorialGamePlayManager::SortElementsByNearest(const std::vector<Presenter*>& list) {
    if (list.size() <= 1) return list;
    std::vector<Presenter*> result{list.front()};
    std::vector<Presenter*> remaining(list.begin() + 1, list.end());
    while (!remaining.empty()) {
        const auto from = result.back()->GetTransform().GetPosition();
        std::size_t best = 0;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < remaining.size(); ++i) {
            const auto p = remaining[i]->GetTransform().GetPosition();
            const float d = std::sqrt((p.x - from.x) * (p.x - from.x) + (p.y - from.y) * (p.y - from.y) +
                                      (p.z - from.z) * (p.z - from.z));
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        result.push_back(remaining[best]);
        // Erasing keeps the remaining tiles in list order, on which the handling of ties depends;
        // swapping with the last one would not.
        remaining.erase(remaining.begin() + static_cast<long>(best));
    }
    return result;
}

// ---- steps

void TutorialGamePlayManager::LockAll(const std::vector<Presenter*>& tiles) const {
    for (Presenter* tile : tiles)
        if (tile) tile->SetColliderState(false);
}

tasks::Task<void> TutorialGamePlayManager::OnTutorialShowHand(int animationIndex) {
    const auto token = _life.Token();
    try {
        co_await tasks::Delay(DelayBeforeStep, token);
        const auto& queues = _config->TutorialWordsQueues();
        if (animationIndex < 0 || animationIndex >= static_cast<int>(queues.size())) {
            foundation::logging::LogError(Log(), "No tutorial word queue for step {0} ({1} configured)", animationIndex,
                                          queues.size());
            co_return;
        }
        // Replaces the queue that the chain checks read, so from here on the player's chain is
        // measured against this step.
        _tutorialWordsQueue = queues[static_cast<std::size_t>(animationIndex)];
        std::vector<Presenter*> tiles;
        for (const auto& word : _tutorialWordsQueue.Words) {
            // Each word claims a tile that no earlier word took, so a word listed twice gets two
            // tiles if two in play hold it. The tiles end up in queue order.
            auto it = std::find_if(InPlay().begin(), InPlay().end(), [&](const Presenter* t) {
                return t && !Contains(tiles, t) && SameTextIgnoringCase(t->Word, word);
            });
            if (it != InPlay().end()) tiles.push_back(*it);
        }
        // Only the step's tiles take touches (at the plus-button step, none).
        LockAll(All());
        // Must follow LockAll, which covers these tiles too; the other way round they would end up
        // locked.
        for (Presenter* tile : tiles) tile->SetColliderState(true);
        _stepTiles = tiles;
        co_await tasks::Delay(DelayForTutorialShowHand, token);
        // A tile may have left play during the wait. Only pointers are compared with the live
        // list, so a tile that is gone is dropped without being dereferenced.
        std::erase_if(_stepTiles, [&](const Presenter* t) { return !Contains(InPlay(), t); });
        _signalBus->Fire(sig::TutorialSignals::WordsPositions(ToPresenterList(_stepTiles), true));
    } catch (const engine::OperationCanceledException&) {
    }
}

// firstWord is taken by value because it is read after the waits, when the signal that carried it
// may be gone.
tasks::Task<void> TutorialGamePlayManager::OnTutorialShowHandVersion3(int animationIndex, std::string firstWord) {
    const auto token = _life.Token();
    try {
        co_await tasks::Delay(DelayBeforeStep, token);
        const auto& queues = _config->TutorialWordsQueuesVersion3();
        if (animationIndex < 0 || animationIndex >= static_cast<int>(queues.size())) {
            foundation::logging::LogError(Log(), "No word-queue tutorial step {0} ({1} configured)", animationIndex,
                                          queues.size());
            co_return;
        }
        _tutorialVersion3WordsQueue = queues[static_cast<std::size_t>(animationIndex)];
        std::vector<Presenter*> tiles;
        // Group tiles come before word tiles. A text can bring in several of them: each tile in
        // play with GroupState set and a matching category.
        if (_tutorialVersion3WordsQueue.IsContainsGroup)
            for (const auto& text : _tutorialVersion3WordsQueue.Words)
                for (Presenter* t : InPlay())
                    if (t && t->GroupState && SameTextIgnoringCase(t->Category, text) && !Contains(tiles, t))
                        tiles.push_back(t);
        // One tile per text, the first match that is not disabled. The Contains test keeps a tile
        // already taken through its category from being listed twice.
        for (const auto& text : _tutorialVersion3WordsQueue.Words) {
            auto it = std::find_if(InPlay().begin(), InPlay().end(), [&](const Presenter* t) {
                return t && !t->IsDisabled && SameTextIgnoringCase(t->Word, text);
            });
            if (it != InPlay().end() && !Contains(tiles, *it)) tiles.push_back(*it);
        }
        // With no match the field is locked and the step ends without HideHand or WordsPositions.
        if (tiles.empty()) {
            LockAll(All());
            _stepTiles.clear();
            co_return;
        }
        _signalBus->Fire(sig::TutorialSignals::HideHand{});
        LockAll(All());
        for (Presenter* tile : tiles) tile->SetColliderState(true);
        co_await tasks::Delay(DelayForTutorialShowHand, token);
        // Has to come before the sorting, which reads each tile's transform and so must not meet
        // one that left play during the wait.
        std::erase_if(tiles, [&](const Presenter* t) { return !Contains(InPlay(), t); });
        if (!firstWord.empty()) tiles = SortedWords(tiles, firstWord);
        // Set only after the wait, so until then StepTiles() still gives the previous step's
        // tiles.
        _stepTiles = tiles;
        // With four queues, index 3 is the last and sends false, the others true. The classic
        // handler sends true for each step.
        const bool last = animationIndex == static_cast<int>(queues.size()) - 1;
        _signalBus->Fire(sig::TutorialSignals::WordsPositions(ToPresenterList(tiles), !last));
    } catch (const engine::OperationCanceledException&) {
    }
}

tasks::Task<void> TutorialGamePlayManager::OnSequenceEnded() {
    const auto token = _life.Token();
    IGameField* layout = _field ? _field->ActiveGameField() : nullptr;
    if (auto* rows = layout ? layout->RowsParent() : nullptr; rows && _rowsShifted) {
        const auto pos = rows->GetAnchoredPosition();
        // Subtracts the offset given when the field was attached: with 701, rows at y = 900 go to
        // 199, and x stays.
        rows->SetAnchoredPosition({pos.x, pos.y - _fieldOffset});
    }
    // Taken back once; a later level lays out from the normal place.
    _rowsShifted = false;
    _resetGameplayField.Invoke();
    _stepTiles.clear();
    _hasChain = false;
    // Held through an ObjectPtr because the background may be destroyed during the one-second
    // wait. The raw layout pointer is not used after it for the same reason.
    engine::scene::ObjectPtr<GameFieldLogic> fieldBackground;
    if (layout) {
        if (auto* grid = layout->TutorialFieldBackground()) grid->GetSceneObject().SetActive(false);
        fieldBackground = layout->FieldBackground();
    }
    try {
        co_await tasks::Delay(DelayForSequenceEnded, token);
    } catch (const engine::OperationCanceledException&) {
        co_return;
    }
    // The tutorial can be active again by the end of the wait; the background is then left as it
    // is.
    if (IsTutorialActive()) co_return;
    // The game_field setting decides whether the normal background shows; without settings it is
    // hidden.
    if (auto* grid = fieldBackground.Get())
        grid->GetSceneObject().SetActive(_generalSettings && _generalSettings->GetConfigInstance().game_field);
}

}  // namespace tessaline::game::presentation
