/*
 * Turns a fluent chain of state types into functions that the machine can call later without
 * knowing those types. Each ThruState appends one resolver and its creation type to two parallel
 * lists, and ToState packs the lists with the target's resolver and registers them. When a chain
 * runs, a resolver gets its state from the factory, casts the trigger back to TTrigger and hands
 * it over with the previous state's class. Resolvers capture the factory and a recipe, not the
 * binder, so they do not need the binder to stay alive.
 */
#pragma once
// Builds one binding of the async state machine:
//   BindStateTrigger<T>(container)->ThruState<A>(StateCreationType::AsNew).ThruState<B>(AsCached)
//       .ToState<S>(StateCreationType::AsCached);
// The registered binding shares the binder's lists: a later ThruState lengthens its chain, Dispose empties it.
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/exceptions.hpp"
#include "engine/core/type_name.hpp"
#include "engine/di/container.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "foundation/state_machines/async/async_state_machine.hpp"
#include "foundation/state_machines/async/base_state_trigger.hpp"
#include "foundation/state_machines/async/state_bind_info.hpp"
#include "foundation/state_machines/async/state_factory.hpp"
#include "foundation/state_machines/runtime_type_name.hpp"

namespace tessaline::foundation::state_machines::async {

template <class TTrigger>
class StateBinder final : public virtual engine::di::IDisposable {
    static_assert(std::is_base_of_v<BaseStateTrigger, TTrigger>, "a trigger derives BaseStateTrigger");

public:
    using Dependencies = engine::di::Deps<engine::di::Local<IAsyncStateMachine>, engine::di::Local<IStateFactory>>;
    StateBinder(std::shared_ptr<IAsyncStateMachine> stateMachine, std::shared_ptr<IStateFactory> stateFactory)
        : _state_machine(std::move(stateMachine)), _state_factory(std::move(stateFactory)) {}

    template <class TState>
    StateBinder& ThruState(StateCreationType creationType) {
        static_assert(std::is_base_of_v<ITransitionState<TTrigger>, TState>,
                      "a transition state implements ITransitionState<TTrigger>");
        // The machine pairs the two lists by index, so both must grow together:
        // ThruState<FadeOut>(AsNew) then ThruState<Loading>(AsCached) leaves AsNew and FadeOut's
        // resolver at 0, AsCached and Loading's resolver at 1.
        _state_creations->push_back(creationType);
        // The creation type is not captured; the machine passes it in from the parallel list when
        // the step runs.
        _stack_of_thru_resolvers->push_back([factory = _state_factory, recipe = StateRecipe::Of<TState>()](
                                                const std::shared_ptr<BaseStateTrigger>& trigger,
                                                const StateClass& previous,
                                                StateCreationType creation) -> std::shared_ptr<ITransitionState<>> {
            std::shared_ptr<ITransitionState<TTrigger>> state =
                factory->template CreateTransition<TTrigger>(recipe, creation);
            // Done before the state is returned, so trigger and previous class are already in
            // place when the machine calls Thru. This happens on every resolve, so a state object
            // that the factory hands out again gets the new trigger.
            state->SetupExternalInfo(AsTrigger(trigger), previous);
            return state;
        });
        return *this;
    }

    // Ends the chain with the target and registers the binding; a second ToState fails as a duplicate binding.
    template <class TState>
    void ToState(StateCreationType creationType) {
        static_assert(std::is_base_of_v<IState<TTrigger>, TState>, "a target state implements IState<TTrigger>");
        StateBindInfo info;
        // This is the key the machine compares with a trigger's runtime class. A trigger class
        // derived from TTrigger therefore needs a binding of its own.
        info.trigger_type = typeid(TTrigger);
        // Copies the pointers, not the vectors; this is what keeps the registered binding tied to
        // later calls on this binder.
        info.thru_resolve_func = _stack_of_thru_resolvers;
        info.thru_state_creations = _state_creations;
        info.state_creation_type = creationType;
        info.state_enter_resolve_func = [factory = _state_factory, recipe = StateRecipe::Of<TState>()](
                                            const std::shared_ptr<BaseStateTrigger>& trigger,
                                            const StateClass& previous,
                                            StateCreationType creation) -> std::shared_ptr<IBaseState> {
            std::shared_ptr<IState<TTrigger>> state = factory->template Create<TTrigger>(recipe, creation);
            // As with transitions, the state gets its trigger before the machine makes it current
            // and calls Enter.
            state->SetupExternalInfo(AsTrigger(trigger), previous);
            return state;
        };
        _info = std::make_shared<StateBindInfo>(info);
        _state_machine->AddStateInfo(std::move(info));
    }

    void Dispose() override {
        // The vectors are cleared in place rather than replaced, so the registered binding sees
        // them empty too. Its target resolver is held separately and stays, so a later trigger
        // goes from the old state's Exit straight to the target.
        _stack_of_thru_resolvers->clear();
        _state_creations->clear();
        _info.reset();
    }

private:
    // The trigger viewed as a TTrigger; an empty trigger stays empty.
    static std::shared_ptr<TTrigger> AsTrigger(const std::shared_ptr<BaseStateTrigger>& trigger) {
        if (!trigger) return nullptr;
        // The cast is checked at run time because resolvers receive only the base type. The result
        // shares ownership with the original pointer, so the state can keep the trigger after the
        // chain has ended.
        auto typed = std::dynamic_pointer_cast<TTrigger>(trigger);
        if (!typed)
            throw engine::InvalidCastException("Unable to cast object of type '" +
                                               RuntimeFullTypeName(typeid(*trigger)) + "' to type '" +
                                               engine::FullTypeName<TTrigger>() + "'.");
        return typed;
    }

    std::shared_ptr<IAsyncStateMachine> _state_machine;
    std::shared_ptr<IStateFactory> _state_factory;
    // Both lists are allocated with the binder, so a binding with no transition states carries
    // empty lists, not null ones; RunChain then skips its loop.
    std::shared_ptr<std::vector<ThruResolveFunc>> _stack_of_thru_resolvers =
        std::make_shared<std::vector<ThruResolveFunc>>();
    std::shared_ptr<std::vector<StateCreationType>> _state_creations =
        std::make_shared<std::vector<StateCreationType>>();
    std::shared_ptr<StateBindInfo> _info;
};

// StateExtension.BindStateTrigger: a new binder made by the container, with the machine and factory of that
// same container.
template <class TTransition>
std::shared_ptr<StateBinder<TTransition>> BindStateTrigger(engine::di::Container& container) {
    static_assert(std::is_default_constructible_v<TTransition>, "a trigger has a parameterless constructor");
    return container.Instantiate<StateBinder<TTransition>>();
}

}  // namespace tessaline::foundation::state_machines::async
