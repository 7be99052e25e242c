#pragma once
// BoosterGamePlayManager: what the play field remembers of the boosters in use: the pair shown by a hint and
// whether the broom is in flight. The field withdraws a hint through CheckBoosterState on the next touch, a
// plus-button batch or the opening of the whole field. Main loop only.
#include <memory>
#include <vector>

#include "engine/di/deps.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"

namespace tessaline::game {

class Presenter;

class BoosterGamePlayManager {
public:
    using Dependencies = engine::di::Deps<engine::signals::SignalBus>;
    explicit BoosterGamePlayManager(std::shared_ptr<engine::signals::SignalBus> signalBus);

    // Subscribes OnBroomBoosterApplied to BroomBoosterSignal.BoosterApplied; Dispose removes it.
    void Initialize();
    void Dispose();

    const std::vector<Presenter*>& WordsByHintBoosterUsed() const { return _wordsByHintBoosterUsed; }
    bool IsBoosterUsed = false;
    bool IsBroomBoosterUsed = false;

    void ApplyBooster() { IsBoosterUsed = true; }
    // The pair becomes exactly `tiles`; its first and last tile take the hint look.
    void ApplyBooster(const std::vector<Presenter*>& tiles);
    // Withdraws a hint on show: BoosterChangedState(true), line cleared, the pair back to its default look.
    void CheckBoosterState();
    void ResetBroomBooster();
    // Forgets the hint without touching the tiles' looks.
    void Clear();
    void OnBroomBoosterApplied();

private:
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::vector<Presenter*> _wordsByHintBoosterUsed;
    engine::signals::Subscription _onBroomApplied;
};

}  // namespace tessaline::game
