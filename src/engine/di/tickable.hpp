#pragma once

namespace tessaline::engine::di {

// Lifecycle contract: Container::TickAll calls Tick once per frame, in binding order, for bindings that list
// ITickable among their contracts.
class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick() = 0;
};

}  // namespace tessaline::engine::di
