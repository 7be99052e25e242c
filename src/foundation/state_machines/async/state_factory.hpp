#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/exceptions.hpp"
#include "engine/core/type_name.hpp"
#include "engine/di/container.hpp"
#include "foundation/state_machines/async/state_contracts.hpp"
#include "foundation/state_machines/async/state_creation_type.hpp"
#include "foundation/state_machines/runtime_type_name.hpp"

namespace tessaline::foundation::state_machines::async {

// A state class the factory can instantiate: its identity and how to build it with injection.
class StateRecipe {
public:
    template <class T>
    static StateRecipe Of() {
        static_assert(std::is_base_of_v<IAbstractState, T>, "a state class must implement IAbstractState");
        StateRecipe r;
        r.type_ = typeid(T);
        r.make_ = [](engine::di::Container& c) -> std::shared_ptr<IAbstractState> { return c.Instantiate<T>(); };
        return r;
    }
    std::type_index Type() const { return type_; }
    std::shared_ptr<IAbstractState> Make(engine::di::Container& container) const { return make_(container); }

private:
    std::type_index type_ = typeid(void);
    std::shared_ptr<IAbstractState> (*make_)(engine::di::Container&) = nullptr;
};

class IStateFactory {
public:
    virtual ~IStateFactory() = default;
    // AsCached: the one instance of the class (made on first use); AsNew (and any other value): a new instance.
    virtual std::shared_ptr<IAbstractState> CreateAbstract(const StateRecipe& stateType,
                                                           StateCreationType stateCreationType) = 0;

    // The instance viewed as a state / transition state of TTrigger; InvalidCastException when it is not one.
    template <class TTrigger>
    std::shared_ptr<IState<TTrigger>> Create(const StateRecipe& stateType, StateCreationType stateCreationType) {
        return CastTo<IState<TTrigger>>(CreateAbstract(stateType, stateCreationType));
    }
    template <class TTrigger>
    std::shared_ptr<ITransitionState<TTrigger>> CreateTransition(const StateRecipe& stateType,
                                                                 StateCreationType stateCreationType) {
        return CastTo<ITransitionState<TTrigger>>(CreateAbstract(stateType, stateCreationType));
    }

private:
    template <class To>
    static std::shared_ptr<To> CastTo(const std::shared_ptr<IAbstractState>& state) {
        auto typed = std::dynamic_pointer_cast<To>(state);
        if (!typed)
            throw engine::InvalidCastException("Unable to cast object of type '" +
                                               (state ? RuntimeFullTypeName(typeid(*state)) : std::string("null")) +
                                               "' to type '" + engine::FullTypeName<To>() + "'.");
        return typed;
    }
};

// Creates states with injection from its container. The cache is one map for every class of state and
// transition state, keyed by class alone; cached instances are never disposed or removed.
class StateFactory final : public IStateFactory {
public:
    using Dependencies = engine::di::Deps<engine::di::Container>;
    explicit StateFactory(std::shared_ptr<engine::di::Container> container) : _di_container(std::move(container)) {}

    std::shared_ptr<IAbstractState> CreateAbstract(const StateRecipe& stateType,
                                                   StateCreationType stateCreationType) override {
        if (stateCreationType == StateCreationType::AsCached) {
            auto it = _cached_states.find(stateType.Type());
            if (it == _cached_states.end())
                it = _cached_states.emplace(stateType.Type(), stateType.Make(*_di_container)).first;
            return it->second;
        }
        return stateType.Make(*_di_container);
    }

private:
    std::shared_ptr<engine::di::Container> _di_container;  // non-owning: the container owns this factory
    std::unordered_map<std::type_index, std::shared_ptr<IAbstractState>> _cached_states;
};

}  // namespace tessaline::foundation::state_machines::async
