/*
 * Gives the runtime state machine its own exception, thrown when a started machine is started
 * again or fired with no current state.
 */
#pragma once
#include "engine/core/exceptions.hpp"

namespace tessaline::foundation::state_machines::runtime {

class RuntimeStateMachineException : public engine::Exception {
public:
    using engine::Exception::Exception;
    const char* TypeName() const noexcept override {
        return "tessaline.foundation.state_machines.runtime.RuntimeStateMachineException";
    }
};

}  // namespace tessaline::foundation::state_machines::runtime
