#pragma once
// Signals between the events module's service, screens and views; the events the rest of the game hears are in
// app/signals/feature_signals.hpp (EventsSignal).
namespace tessaline::features::events {

struct EventViewSignals {
    struct OnEventScreenClose {};
    struct ShowGameplayTutorial {};
    struct CollectResource {};
    struct CloseEventScreen {};
};

}  // namespace tessaline::features::events
