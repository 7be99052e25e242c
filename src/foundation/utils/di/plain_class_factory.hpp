#pragma once
// Creates plain objects after start-up through the container (constructor injection).
#include <memory>
#include <utility>

#include "engine/core/exceptions.hpp"
#include "engine/di/container.hpp"

namespace tessaline::foundation::utils::di {

class PlainClassFactory {
public:
    using Dependencies = engine::di::Deps<engine::di::Container>;
    explicit PlainClassFactory(std::shared_ptr<engine::di::Container> container) : _container(std::move(container)) {
        if (!_container) throw engine::ArgumentNullException("container");
    }

    // A new T; its Dependencies come from the container.
    template <class T>
    std::shared_ptr<T> Create() {
        return _container->Instantiate<T>();
    }

private:
    std::shared_ptr<engine::di::Container> _container;
};

}  // namespace tessaline::foundation::utils::di
