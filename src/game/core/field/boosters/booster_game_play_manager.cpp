/*
 * Keeps the hint pair and two flags, and announces changes on the signal bus. Storing a pair with
 * ApplyBooster leaves IsBoosterUsed alone; the flag must be raised as well, or CheckBoosterState
 * returns without withdrawing anything. Without a bus the flags and the tiles' looks still change,
 * and no signal goes out.
 */
#include "game/core/field/boosters/booster_game_play_manager.hpp"

#include "app/signals/feature_signals.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::game {

namespace sig = app::signals;

BoosterGamePlayManager::BoosterGamePlayManager(std::shared_ptr<engine::signals::SignalBus> signalBus)
    : _signalBus(std::move(signalBus)) {}

void BoosterGamePlayManager::Initialize() {
    if (_signalBus)
        _onBroomApplied =
            _signalBus->Subscribe<sig::BroomBoosterSignal::BoosterApplied>([this] { OnBroomBoosterApplied(); });
}

void BoosterGamePlayManager::Dispose() { _onBroomApplied.Unsubscribe(); }

void BoosterGamePlayManager::ApplyBooster(const std::vector<Presenter*>& tiles) {
    _wordsByHintBoosterUsed = tiles;
    // The check guards front and back, which need at least one tile; an empty list has already
    // replaced the old pair by then.
    if (tiles.empty()) return;
    tiles.front()->Booster();
    tiles.back()->Booster();
}

void BoosterGamePlayManager::CheckBoosterState() {
    if (!IsBoosterUsed) return;
    if (_signalBus) {
        _signalBus->Fire(sig::BoosterSignal::BoosterChangedState{true});
        _signalBus->Fire<sig::LineRendererSignal::Clear>();
    }
    IsBoosterUsed = false;
    for (Presenter* tile : _wordsByHintBoosterUsed)
        if (tile) tile->Default();
    _wordsByHintBoosterUsed.clear();
}

void BoosterGamePlayManager::ResetBroomBooster() {
    IsBroomBoosterUsed = false;
    if (_signalBus) _signalBus->Fire<sig::BroomBoosterSignal::SetEnableButtonState>();
}

void BoosterGamePlayManager::Clear() {
    IsBoosterUsed = false;
    _wordsByHintBoosterUsed.clear();
}

void BoosterGamePlayManager::OnBroomBoosterApplied() {
    if (_signalBus) _signalBus->Fire(sig::BoosterSignal::BoosterChangedState{false});
    IsBroomBoosterUsed = true;
}

}  // namespace tessaline::game
