#pragma once

namespace tessaline::foundation::state_machines::async {

// The base of every trigger class. A trigger's exact class selects its binding.
class BaseStateTrigger {
public:
    virtual ~BaseStateTrigger() = default;
};

}  // namespace tessaline::foundation::state_machines::async
