#pragma once
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "foundation/state_machines/async/base_state_trigger.hpp"
#include "foundation/state_machines/async/state_class.hpp"
#include "foundation/state_machines/async/state_contracts.hpp"
#include "foundation/state_machines/async/state_creation_type.hpp"

namespace tessaline::foundation::state_machines::async {

using StateResolveFunc = std::function<std::shared_ptr<IBaseState>(const std::shared_ptr<BaseStateTrigger>&,
                                                                   const StateClass&, StateCreationType)>;
using ThruResolveFunc = std::function<std::shared_ptr<ITransitionState<>>(const std::shared_ptr<BaseStateTrigger>&,
                                                                          const StateClass&, StateCreationType)>;

// One binding: trigger class -> transition states (in chain order) -> target state. The two lists are shared
// with the binder that made the binding (not copies), so the binder's later changes show here.
struct StateBindInfo {
    std::type_index trigger_type = typeid(void);
    std::shared_ptr<std::vector<StateCreationType>> thru_state_creations;
    StateCreationType state_creation_type = StateCreationType::AsNew;
    StateResolveFunc state_enter_resolve_func;
    std::shared_ptr<std::vector<ThruResolveFunc>> thru_resolve_func;
};

}  // namespace tessaline::foundation::state_machines::async
