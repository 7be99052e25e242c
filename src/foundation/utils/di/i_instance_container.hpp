#pragma once
// Read-only view of an object attached late (InstanceContainer).
#include <memory>

namespace tessaline::foundation::utils::di {

template <class T>
class IInstanceContainer {
public:
    virtual ~IInstanceContainer() = default;
    // The attached object, or null.
    virtual std::shared_ptr<T> Instance() const = 0;
};

}  // namespace tessaline::foundation::utils::di
