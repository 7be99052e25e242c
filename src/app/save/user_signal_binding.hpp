#pragma once

// Connects the player save to the signal bus: its four handlers (level loaded, hint booster applied, turn
// processed, turn ended; subscribed in this order) and the signals it fires. Lives as long as the User;
// Dispose (or destruction) ends the subscriptions and stops the fires.

#include <memory>
#include <vector>

#include "app/save/user_fwd.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/signal_bus.hpp"

namespace tessaline::app::save {

class UserSignalBinding {
public:
    using Dependencies = engine::di::Deps<User, engine::signals::SignalBus>;
    UserSignalBinding(std::shared_ptr<User> user, std::shared_ptr<engine::signals::SignalBus> signalBus);
    ~UserSignalBinding() { Dispose(); }
    UserSignalBinding(const UserSignalBinding&) = delete;
    UserSignalBinding& operator=(const UserSignalBinding&) = delete;

    void Dispose();

private:
    std::shared_ptr<User> _user;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::vector<engine::signals::Subscription> _subscriptions;
};

}  // namespace tessaline::app::save
