#pragma once

namespace tessaline::engine::di {

// Lifecycle contract: the container calls Initialize once after start, in binding order, but only for
// bindings that list IInitializable among their contracts.
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

}  // namespace tessaline::engine::di
