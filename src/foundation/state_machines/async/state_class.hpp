#pragma once
// The runtime class of a state or transition state (empty for "none"), with its short name.
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "foundation/state_machines/runtime_type_name.hpp"

namespace tessaline::foundation::state_machines::async {

class StateClass {
public:
    StateClass() = default;
    static StateClass Of(const std::type_info& type) {
        StateClass c;
        c.id_ = std::type_index(type);
        c.shortName_ = RuntimeShortTypeName(type);
        return c;
    }
    template <class T>
    static StateClass Of() {
        return Of(typeid(T));
    }
    // The class of *object, or empty for nullptr.
    template <class P>
    static StateClass OfObject(const P& object) {
        return object ? Of(typeid(*object)) : StateClass();
    }

    bool IsEmpty() const { return !id_.has_value(); }
    std::type_index Id() const { return id_.value_or(std::type_index(typeid(void))); }
    const std::string& ShortName() const { return shortName_; }

    friend bool operator==(const StateClass& a, const StateClass& b) { return a.id_ == b.id_; }

private:
    std::optional<std::type_index> id_;
    std::string shortName_;
};

}  // namespace tessaline::foundation::state_machines::async
