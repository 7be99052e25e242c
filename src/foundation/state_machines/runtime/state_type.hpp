#pragma once
// The class identity of a state: a map key with the class's short and namespace-qualified names. A StateType
// made with Of<T>() can also be resolved from a container; one made from a runtime class carries names only.
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "engine/core/type_name.hpp"
#include "engine/di/container.hpp"
#include "foundation/state_machines/runtime/i_state.hpp"
#include "foundation/state_machines/runtime_type_name.hpp"

namespace tessaline::foundation::state_machines::runtime {

class StateType {
public:
    // The empty class.
    StateType() = default;

    template <class T>
    static StateType Of() {
        static_assert(std::is_base_of_v<IState, T>, "a state class must implement IState");
        StateType t;
        t.id_ = std::type_index(typeid(T));
        t.fullName_ = engine::FullTypeName<T>();
        t.shortName_ = engine::ShortTypeName<T>();
        t.resolve_ = [](engine::di::Container& c) -> std::shared_ptr<IState> { return c.Resolve<T>(); };
        return t;
    }
    static StateType OfRuntime(const std::type_info& type) {
        StateType t;
        t.id_ = std::type_index(type);
        t.fullName_ = RuntimeFullTypeName(type);
        t.shortName_ = RuntimeShortTypeName(type);
        return t;
    }

    bool IsEmpty() const { return !id_.has_value(); }
    // typeid(void) for the empty class.
    std::type_index Id() const { return id_.value_or(std::type_index(typeid(void))); }
    const std::string& FullName() const { return fullName_; }
    const std::string& ShortName() const { return shortName_; }

    // Asks the container for this class. Throws engine::di::ResolveException for the empty class or a class
    // known only at run time, and whatever the container throws otherwise.
    std::shared_ptr<IState> Resolve(engine::di::Container& container) const {
        if (IsEmpty()) throw engine::di::ResolveException("Unable to resolve a state: no state class given");
        if (!resolve_)
            throw engine::di::ResolveException("Unable to resolve '" + fullName_ +
                                               "': the class is known only at run time");
        return resolve_(container);
    }

    friend bool operator==(const StateType& a, const StateType& b) { return a.id_ == b.id_; }

private:
    std::optional<std::type_index> id_;
    std::string fullName_;
    std::string shortName_;
    std::shared_ptr<IState> (*resolve_)(engine::di::Container&) = nullptr;
};

}  // namespace tessaline::foundation::state_machines::runtime
