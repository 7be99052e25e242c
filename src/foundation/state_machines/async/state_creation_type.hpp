#pragma once

namespace tessaline::foundation::state_machines::async {

enum class StateCreationType {
    AsNew = 0,     // a new instance on every use
    AsCached = 1,  // one instance per class, made on first use and reused
};

}  // namespace tessaline::foundation::state_machines::async
