#include "game/core/field/broom_sweep.hpp"

#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/tasks/scheduler.hpp"
#include "game/core/field/boosters/booster_game_play_manager.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/words/garbage_word_presenter.hpp"
#include "game/core/words/presenter.hpp"
#include "game/core/words/word_types.hpp"

namespace tessaline::game {

namespace sig = app::signals;
namespace tasks = engine::tasks;

BroomSweep::BroomSweep(GamePlayFieldManager& field, BroomSweepContext context)
    : _field(field), _context(std::move(context)) {
    if (!_context.signalBus) _context.signalBus = field.Bus();
}

bool BroomSweep::IsCanBroomBoosterUsing() {
    _trashCanWordPresenter = nullptr;
    _broomWordPresenters.clear();
    auto service = _field.Service();
    if (!service) return true;
    const auto tiles =
        service->GettingEnabledWordPresenters(service->GettingEnableRows(_field.CreatedRowsWithWordPresenter()));
    std::vector<Presenter*> candidates;
    for (Presenter* t : tiles) {
        if (t->IsTrashCan)
            _trashCanWordPresenter = t;
        else if (t->Category == kTrashCategory)
            candidates.push_back(t);
    }
    // Words are marked only when a sweep will run, so a trash can still hidden in a batch leaves them playable.
    if (!_trashCanWordPresenter || candidates.empty()) return true;
    _broomWordPresenters = std::move(candidates);
    for (Presenter* t : _broomWordPresenters) {
        if (auto* garbage = dynamic_cast<GarbageWordPresenter*>(t)) garbage->BroomBooster();
        t->GetTransform().SetLocalScale({Scale, Scale, Scale});
    }
    return false;
}

tasks::Task<void> BroomSweep::OnBroomBoosterUsedAsync() {
    const auto token = _field.LevelToken();
    auto& bus = *_context.signalBus;
    if (_context.onBroomBoosterApplied) _context.onBroomBoosterApplied();
    bus.Fire<sig::BroomBoosterSignal::SetButtonState>();
    bus.Fire<sig::GameplaySignal::BlockPauseButton>();
    const std::vector<Presenter*> marked = _broomWordPresenters;
    Presenter* trashCan = _trashCanWordPresenter;
    try {
        co_await tasks::Delay(Delay, token);
        for (Presenter* t : marked) {
            co_await tasks::Delay(DelayMove, token);
            MoveTowardsTarget(t, trashCan).Forget();
        }
        bus.Fire(sig::GameplaySignal::ClearBroomWords{sig::PresenterPtr(trashCan), ToPresenterList(marked)});
        const size_t n = marked.size();
        co_await tasks::WaitUntil([this, n] { return static_cast<size_t>(_broomWordsCount) >= n; }, token);
        for (Presenter* t : marked) t->Disabled();
    } catch (const engine::OperationCanceledException&) {
        // The level was left during the sweep.
        if (_context.boosters && _context.boosters->IsBroomBoosterUsed) _context.boosters->ResetBroomBooster();
    }
    EndSweep();
}

void BroomSweep::EndSweep() {
    _broomWordPresenters.clear();
    _broomWordsCount = 0;
    if (_context.signalBus) _context.signalBus->Fire<sig::GameplaySignal::UnblockPauseButton>();
}

tasks::Task<void> BroomSweep::MoveTowardsTarget(Presenter* tile, Presenter* trashCan) {
    if (auto* garbage = dynamic_cast<GarbageWordPresenter*>(tile)) garbage->BroomBoosterAnimation();
    const auto token = _field.LevelToken();
    const auto target = trashCan->GetLifeToken();
    const unsigned generation = trashCan->BorrowGeneration();
    try {
        co_await tasks::Delay(DurationMoveMs, token);
    } catch (const engine::OperationCanceledException&) {
        co_return;
    }
    // The flight ends with the trash can: a tile whose target went away does not land.
    if (target.expired() || trashCan->BorrowGeneration() != generation) co_return;
    tile->GetTransform().SetPosition(trashCan->GetTransform().GetPosition());
    ++_broomWordsCount;
}

}  // namespace tessaline::game
