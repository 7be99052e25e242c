#pragma once
#include <type_traits>

#include "engine/di/container.hpp"
#include "foundation/state_machines/runtime/state_base.hpp"

namespace tessaline::foundation::state_machines::runtime {

// Binds TState to itself, transient: every entry gets a new instance.
template <class TState>
void BindState(engine::di::Container& container) {
    static_assert(std::is_base_of_v<StateBase<>, TState>, "TState must derive from StateBase");
    container.Bind<TState>().template To<TState>().AsTransient();
}

// Binds the contract TAbstractState to the class TState, transient.
template <class TAbstractState, class TState>
void BindState(engine::di::Container& container) {
    static_assert(std::is_base_of_v<StateBase<>, TAbstractState>, "TAbstractState must derive from StateBase");
    static_assert(std::is_base_of_v<TAbstractState, TState>, "TState must derive from TAbstractState");
    container.Bind<TAbstractState>().template To<TState>().AsTransient();
}

}  // namespace tessaline::foundation::state_machines::runtime
