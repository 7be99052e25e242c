#pragma once
// Instantiates a template inside a fresh child container of its own (one per creation, not kept).
//   SimpleSceneFactory<>                  Create(template, parent) -> the new object
//   SimpleSceneFactory<TReturn>           Create(template, parent) -> the new object's TReturn
//   SimpleSceneFactory<TReturn, TParam>   Create(template, parent, param) -> TReturn; `param` is bound in the
//   child
//                                         container for objects of exactly TReturn only, so no other object
//                                         sees it
#include <memory>
#include <utility>

#include "engine/core/exceptions.hpp"
#include "engine/di/container.hpp"
#include "foundation/utils/di/template_instantiation.hpp"

namespace tessaline::foundation::utils::di {

template <class TReturn = void, class TParam = void>
class SimpleSceneFactory {
public:
    using Dependencies = engine::di::Deps<engine::di::Container>;
    explicit SimpleSceneFactory(std::shared_ptr<engine::di::Container> container) : _container(std::move(container)) {
        if (!_container) throw engine::ArgumentNullException("container");
    }

    TReturn& Create(const engine::scene::ObjectTemplate& prototype, engine::scene::SceneObject* parent,
                    std::shared_ptr<TParam> additionalParam) {
        auto child = _container->CreateSubContainer();
        child->template Bind<TParam>().FromInstance(std::move(additionalParam)).template WhenInjectedInto<TReturn>();
        return RequireComponent<TReturn>(InstantiateTemplate(*child, prototype, parent), prototype);
    }

private:
    std::shared_ptr<engine::di::Container> _container;
};

template <class TReturn>
class SimpleSceneFactory<TReturn, void> {
public:
    using Dependencies = engine::di::Deps<engine::di::Container>;
    explicit SimpleSceneFactory(std::shared_ptr<engine::di::Container> container) : _container(std::move(container)) {
        if (!_container) throw engine::ArgumentNullException("container");
    }

    TReturn& Create(const engine::scene::ObjectTemplate& prototype, engine::scene::SceneObject* parent) {
        auto child = _container->CreateSubContainer();
        return RequireComponent<TReturn>(InstantiateTemplate(*child, prototype, parent), prototype);
    }

private:
    std::shared_ptr<engine::di::Container> _container;
};

template <>
class SimpleSceneFactory<void, void> {
public:
    using Dependencies = engine::di::Deps<engine::di::Container>;
    explicit SimpleSceneFactory(std::shared_ptr<engine::di::Container> container) : _container(std::move(container)) {
        if (!_container) throw engine::ArgumentNullException("container");
    }

    engine::scene::SceneObject& Create(const engine::scene::ObjectTemplate& prototype,
                                       engine::scene::SceneObject* parent) {
        auto child = _container->CreateSubContainer();
        return InstantiateTemplate(*child, prototype, parent);
    }

private:
    std::shared_ptr<engine::di::Container> _container;
};

}  // namespace tessaline::foundation::utils::di
