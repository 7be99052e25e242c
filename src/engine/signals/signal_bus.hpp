#pragma once
// SignalBus: typed signals between subsystems that must not know each other.
//
// - A signal type is declared once (DeclareSignal<T>) before use; subscribers are always optional, so firing
//   with no handler is silent. Subscribing to or firing an undeclared type is a programming error and throws
//   InvalidOperationException naming the type. Declaring twice is harmless.
// - Fire<T>(payload) is synchronous: it calls the handlers of T in subscription order and returns after the
//   last one; every handler gets the same payload object. Fire<T>() fires a default-constructed T.
// - Delivery runs over the handlers subscribed when the fire started: handlers unsubscribed during the fire
//   are skipped, handlers subscribed during it are not called by it. A handler may fire other signals.
// - A handler takes `const T&` or nothing. Subscribe returns a Subscription (RAII); keep it for as long as
//   the handler should stay. Unsubscribe of a handler that is not subscribed logs a warning and never throws;
//   TryUnsubscribe is silent.
// - A handler that throws stops that fire and the error reaches the caller of Fire.
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "engine/core/type_name.hpp"
#include "engine/signals/event.hpp"
#include "engine/signals/subscription.hpp"

namespace tessaline::engine::signals {

class SignalBus {
public:
    SignalBus() = default;
    SignalBus(const SignalBus&) = delete;
    SignalBus& operator=(const SignalBus&) = delete;

    template <class T>
    void DeclareSignal() {
        auto& slot = channels_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<Channel<T>>();
    }

    template <class T>
    bool IsDeclared() const {
        return channels_.count(std::type_index(typeid(T))) != 0;
    }

    // handler: callable as handler(const T&) or handler().
    template <class T, class F>
    Subscription Subscribe(F&& handler) {
        auto& channel = Get<T>("subscribe to");
        if constexpr (std::is_invocable_v<F&, const T&>) {
            return channel.event.Subscribe(std::function<void(const T&)>(std::forward<F>(handler)));
        } else {
            static_assert(std::is_invocable_v<F&>, "a signal handler takes const T& or nothing");
            return channel.event.Subscribe([fn = std::forward<F>(handler)](const T&) mutable { fn(); });
        }
    }

    // Removes the handler; logs a warning when it is not subscribed to T.
    template <class T>
    void Unsubscribe(Subscription& subscription) {
        if (!TryUnsubscribe<T>(subscription)) WarnNotSubscribed(TypeText<T>());
    }
    template <class T>
    void Unsubscribe(SubscriptionId id) {
        if (!TryUnsubscribe<T>(id)) WarnNotSubscribed(TypeText<T>());
    }
    // Removes the handler if it is subscribed to T; silent otherwise.
    template <class T>
    bool TryUnsubscribe(Subscription& subscription) noexcept {
        auto* channel = Find<T>();
        return channel && channel->event.Unsubscribe(subscription);
    }
    template <class T>
    bool TryUnsubscribe(SubscriptionId id) noexcept {
        auto* channel = Find<T>();
        return channel && channel->event.Unsubscribe(id);
    }

    template <class T>
    void Fire(const T& signal) {
        Get<T>("fire").event.Invoke(signal);
    }
    template <class T>
    void Fire() {
        const T signal{};
        Fire<T>(signal);
    }

    template <class T>
    std::size_t SubscriberCount() const {
        auto* channel = Find<T>();
        return channel ? channel->event.Count() : 0;
    }

private:
    struct ChannelBase {
        virtual ~ChannelBase() = default;
    };
    template <class T>
    struct Channel final : ChannelBase {
        Event<const T&> event;
    };

    template <class T>
    Channel<T>* Find() const noexcept {
        auto it = channels_.find(std::type_index(typeid(T)));
        return it == channels_.end() ? nullptr : static_cast<Channel<T>*>(it->second.get());
    }
    template <class T>
    Channel<T>& Get(const char* action) {
        auto* channel = Find<T>();
        if (!channel) ThrowUndeclared(action, TypeText<T>());
        return *channel;
    }
    template <class T>
    static std::string TypeText() {
        return engine::FullTypeName<T>();
    }

    [[noreturn]] static void ThrowUndeclared(const char* action, const std::string& type);
    static void WarnNotSubscribed(const std::string& type);

    std::unordered_map<std::type_index, std::unique_ptr<ChannelBase>> channels_;
};

}  // namespace tessaline::engine::signals
