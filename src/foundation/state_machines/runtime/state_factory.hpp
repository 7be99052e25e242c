#pragma once
#include <memory>

#include "engine/core/exceptions.hpp"
#include "engine/di/container.hpp"
#include "foundation/state_machines/runtime/i_state.hpp"
#include "foundation/state_machines/runtime/state_type.hpp"
#include "foundation/state_machines/runtime_type_name.hpp"

namespace tessaline::foundation::state_machines::runtime {

class IStateFactory {
public:
    virtual ~IStateFactory() = default;
    // The object the container gives for the class (a new one for transient state bindings).
    virtual std::shared_ptr<IState> Create(const StateType& type) = 0;

    // Create(StateType::Of<T>()) viewed as a T; InvalidCastException when it is not one.
    template <class T>
    std::shared_ptr<T> Create() {
        std::shared_ptr<IState> state = Create(StateType::Of<T>());
        auto typed = std::dynamic_pointer_cast<T>(state);
        if (!typed && state)
            throw engine::InvalidCastException("Unable to cast object of type '" + RuntimeFullTypeName(typeid(*state)) +
                                               "' to type '" + engine::FullTypeName<T>() + "'.");
        return typed;
    }
};

// Creates states through the container it was made in.
class StateFactory final : public IStateFactory {
public:
    using Dependencies = engine::di::Deps<engine::di::Container>;
    explicit StateFactory(std::shared_ptr<engine::di::Container> container) : _container(std::move(container)) {}

    using IStateFactory::Create;
    std::shared_ptr<IState> Create(const StateType& type) override { return type.Resolve(*_container); }

private:
    std::shared_ptr<engine::di::Container> _container;  // non-owning (the container owns this factory)
};

}  // namespace tessaline::foundation::state_machines::runtime
