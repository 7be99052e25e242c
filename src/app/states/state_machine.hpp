#pragma once
// StateMachine<TBaseState>: holds one current state out of a fixed set, each created once through the
// container by StateFactory.
//
// Enter<T>(): with no current state, T becomes current and is entered. Otherwise PreviousState := current, the
// current state's exit work runs to its end, then T becomes current and its Enter starts OnEnter, which runs
// up to its first wait; Enter returns then. Entering the current type exits and re-enters it.
// An Enter called while a switch is running (from an OnExit, the synchronous part of an OnEnter, or a signal
// they fire) is queued and runs right after that switch, before the outer Enter returns.
// Main thread only.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/exceptions.hpp"
#include "engine/core/type_name.hpp"
#include "engine/di/container.hpp"
#include "engine/di/initializable.hpp"

namespace tessaline::app::states {

template <class TBaseState>
class StateMachine;

template <class TBaseState>
class StateFactory {
public:
    using Dependencies = engine::di::Deps<engine::di::Container>;
    explicit StateFactory(std::shared_ptr<engine::di::Container> container) : container(std::move(container)) {}

    // A new TStateType built by the container (constructor arguments by type), then injected by the machine.
    template <class TStateType>
    std::shared_ptr<TBaseState> Create() {
        if constexpr (!std::is_base_of_v<TBaseState, TStateType> || std::is_same_v<TBaseState, TStateType>) {
            throw engine::ArgumentException("Type of " + engine::FullTypeName<TStateType>() + " is not a subclass of " +
                                            engine::FullTypeName<TBaseState>() + ".");
        } else {
            return container->template Instantiate<TStateType>();
        }
    }

private:
    std::shared_ptr<engine::di::Container> container;
};

template <class TBaseState>
class StateMachine : public engine::di::IInitializable {
public:
    struct Registration {
        std::type_index type;
        std::string name;
        std::function<std::shared_ptr<TBaseState>(StateFactory<TBaseState>&)> create;
    };
    template <class... TStates>
    static std::vector<Registration> StatesOf() {
        return {Registration{typeid(TStates), engine::ShortTypeName<TStates>(),
                             [](StateFactory<TBaseState>& f) { return f.template Create<TStates>(); }}...};
    }

    StateMachine(std::shared_ptr<StateFactory<TBaseState>> stateFactory, std::vector<Registration> registrations)
        : stateFactory(std::move(stateFactory)), registrations_(std::move(registrations)) {}

    void Initialize() override { RegisterStates(); }

    void RegisterStates() {
        states.clear();
        for (auto& r : registrations_) {
            auto state = r.create(*stateFactory);
            OnStateCreated(*state);
            states[r.type] = std::move(state);
        }
    }

    template <class T>
    void Enter() {
        EnterType(typeid(T), engine::ShortTypeName<T>());
    }
    template <class T>
    void ChangeStateTo() {
        ChangeStateToType(typeid(T), engine::ShortTypeName<T>());
    }

    void EnterPreviousState() {
        if (!PreviousState)
            throw engine::InvalidOperationException("Can't exit. There is no previous state to exit to.");
        auto previous = PreviousState;
        CurrentState->Exit([this, previous] {
            CurrentState = previous;
            CurrentState->Enter();
        });
    }

    void Exit() {
        if (CurrentState) CurrentState->Exit(nullptr);
        CurrentState = nullptr;
    }

    template <class T>
    std::shared_ptr<T> GetState() const {
        auto it = states.find(typeid(T));
        return it == states.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    template <class T>
    bool IsCurrent() const {
        return CurrentState && CurrentState == GetState<T>();
    }
    std::size_t StateCount() const { return states.size(); }

    std::shared_ptr<TBaseState> CurrentState;
    std::shared_ptr<TBaseState> PreviousState;

protected:
    // Called once per created state, before it is stored.
    virtual void OnStateCreated(TBaseState&) {}

    std::unordered_map<std::type_index, std::shared_ptr<TBaseState>> states;
    std::shared_ptr<StateFactory<TBaseState>> stateFactory;

private:
    struct Pending {
        std::type_index type;
        std::string name;
    };

    void EnterType(std::type_index type, const std::string& name) {
        if (switching_) {
            pending_.push_back(Pending{type, name});
            return;
        }
        switching_ = true;
        try {
            Switch(type, name);
            while (!pending_.empty()) {
                Pending next = pending_.front();
                pending_.pop_front();
                Switch(next.type, next.name);
            }
        } catch (...) {
            switching_ = false;
            pending_.clear();
            throw;
        }
        switching_ = false;
    }

    void Switch(std::type_index type, const std::string& name) {
        if (!CurrentState) {
            ChangeStateToType(type, name);
            return;
        }
        PreviousState = CurrentState;
        CurrentState->Exit([this, type, name] { ChangeStateToType(type, name); });
    }

    void ChangeStateToType(std::type_index type, const std::string& name) {
        auto it = states.find(type);
        if (it == states.end()) throw engine::KeyNotFoundException("State " + name + " is not registered.");
        CurrentState = it->second;
        CurrentState->Enter();
    }

    std::vector<Registration> registrations_;
    std::deque<Pending> pending_;
    bool switching_ = false;
};

}  // namespace tessaline::app::states
