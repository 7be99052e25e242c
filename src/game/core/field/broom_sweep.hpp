#pragma once
// BroomSweep: the broom booster's two steps on the tiles in play. Check answers whether there is nothing to
// sweep (true: no trash can in play, or no trash word besides it) and, only when a sweep will run, marks the
// trash words (broom look, disabled, scaled up). Sweep flies the marked words one after another into the trash
// can: 500 ms, then one departure every 100 ms, each flight 0.65 s; GameplaySignal.ClearBroomWords is fired
// right after the last departure and the pause button stays blocked until every flight has landed.
//
// Every wait takes the field's level token: leaving the level mid-sweep ends the sweep, resets its counters
// and the broom flag and releases the pause button. Main loop only.
#include <functional>
#include <memory>
#include <vector>

#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::game {

class BoosterGamePlayManager;
class GamePlayFieldManager;
class Presenter;

struct BroomSweepContext {
    std::shared_ptr<engine::signals::SignalBus> signalBus;
    std::shared_ptr<BoosterGamePlayManager> boosters;  // its broom flag is reset when a sweep is cut short
    // User.OnBroomBoosterApplied: the stock is spent when the sweep starts.
    std::function<void()> onBroomBoosterApplied;
};

class BroomSweep {
public:
    static constexpr float Scale = 1.1f;
    static constexpr float DurationScale = 0.2f;  // s to grow to Scale
    static constexpr int Delay = 500;
    static constexpr int DelayMove = 100;
    static constexpr int DurationMoveMs = 650;
    static constexpr float JumpHeight = 1.5f;

    BroomSweep(GamePlayFieldManager& field, BroomSweepContext context);

    // True when there is nothing to sweep (the inverted name of the button's question is kept by callers).
    bool IsCanBroomBoosterUsing();
    // Called only after IsCanBroomBoosterUsing answered false.
    engine::tasks::Task<void> OnBroomBoosterUsedAsync();

    const std::vector<Presenter*>& MarkedWords() const { return _broomWordPresenters; }
    Presenter* TrashCan() const { return _trashCanWordPresenter; }
    int FinishedFlights() const { return _broomWordsCount; }

private:
    engine::tasks::Task<void> MoveTowardsTarget(Presenter* tile, Presenter* trashCan);
    void EndSweep();

    GamePlayFieldManager& _field;
    BroomSweepContext _context;
    std::vector<Presenter*> _broomWordPresenters;
    Presenter* _trashCanWordPresenter = nullptr;
    int _broomWordsCount = 0;
};

}  // namespace tessaline::game
