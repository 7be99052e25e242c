#pragma once
// Observable<T>: a current value that tells its subscribers when it changes.
//
// - SetValue notifies only when the new value differs (operator==; types without == always notify).
// - Subscribers are not called at subscription; read Value() for the current value.
// - Notification follows the Event rules (subscription order, over a snapshot, removed handlers skipped).
//   Each notification passes a copy of the value set, so a handler that sets the value again does not change
//   what the later handlers of that notification see.
// Main thread only.
#include <concepts>
#include <functional>
#include <utility>

#include "engine/signals/event.hpp"

namespace tessaline::engine::signals {

template <class T>
class Observable {
public:
    Observable() = default;
    explicit Observable(T initial) : value_(std::move(initial)) {}

    const T& Value() const noexcept { return value_; }

    void SetValue(T value) {
        if constexpr (std::equality_comparable<T>) {
            if (value_ == value) return;
        }
        value_ = std::move(value);
        const T snapshot = value_;
        changed_.Invoke(snapshot);
    }

    Subscription Subscribe(std::function<void(const T&)> handler) { return changed_.Subscribe(std::move(handler)); }
    std::size_t SubscriberCount() const noexcept { return changed_.Count(); }

private:
    T value_{};
    Event<const T&> changed_;
};

}  // namespace tessaline::engine::signals
