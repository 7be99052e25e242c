#pragma once

namespace tessaline::features::events {

// Loads and releases event content. Least form until seasonal events exist: nothing to load.
class EventResourceLoader {
public:
    virtual ~EventResourceLoader() = default;
    virtual void Initialize(bool withUnusedResourcesRemove) { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::features::events
