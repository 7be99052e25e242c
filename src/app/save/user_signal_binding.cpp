/*
 * Joins the two sides in both directions: bus signals call the User's handlers, and callbacks
 * handed to the User turn its changes into bus signals. The constructor sets up both, and Dispose
 * ends the incoming side before the outgoing one.
 */
#include "app/save/user_signal_binding.hpp"

#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"

namespace tessaline::app::save {

using namespace app::signals;

UserSignalBinding::UserSignalBinding(std::shared_ptr<User> user, std::shared_ptr<engine::signals::SignalBus> bus)
    : _user(std::move(user)), _signalBus(std::move(bus)) {
    // The lambdas capture raw pointers and own nothing; the shared pointers held as members keep
    // both objects alive while the subscriptions exist.
    User* u = _user.get();
    engine::signals::SignalBus* b = _signalBus.get();
    _subscriptions.push_back(b->Subscribe<GameplaySignal::LevelLoaded>(
        [u](const GameplaySignal::LevelLoaded& s) { u->OnLevelLoaded(s.LevelInfo); }));
    _subscriptions.push_back(b->Subscribe<BoosterSignal::BoosterApplied>([u] { u->OnBoosterApplied(); }));
    _subscriptions.push_back(b->Subscribe<GameplaySignal::TurnProcessed>(
        [u](const GameplaySignal::TurnProcessed& s) { u->OnTurnProcessed(s.IsTurnSuccessful, s.LevelType); }));
    _subscriptions.push_back(b->Subscribe<GameplaySignal::TurnEnded>([u] { u->OnTurnEnded(); }));

    UserSignals signals;
    signals.boosterAmountChanged = [b] { b->Fire<BoosterSignal::BoosterAmountChanged>(); };
    signals.shuffleBoosterAmountChanged = [b] { b->Fire<ShuffleBoosterSignals::ShuffleBoosterAmountChanged>(); };
    signals.broomBoosterAmountChanged = [b] { b->Fire<BroomBoosterSignal::BroomBoosterAmountChanged>(); };
    signals.saveLevelProgress = [b](LevelProgress& progress) {
        GameplaySignal::SaveLevelProgress payload;
        // The signal carries the address of the progress passed in, not a copy, so it is valid
        // only while that object lives.
        payload.LevelProgress = &progress;
        b->Fire<GameplaySignal::SaveLevelProgress>(payload);
    };
    signals.saveLevelWords = [b] { b->Fire<DailyChallengeSignals::SaveLevelWords>(); };
    _user->SetSignals(std::move(signals));
}

void UserSignalBinding::Dispose() {
    // Subscriptions go first so that no handler reaches a disposed User. _user is kept, so the
    // destructor calls User::Dispose again after an explicit Dispose.
    _subscriptions.clear();
    if (_user) _user->Dispose();
}

}  // namespace tessaline::app::save
