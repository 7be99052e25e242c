#pragma once
// A screen class as a runtime key: its exact type and its stable name (for messages and logs).
#include <string>
#include <typeindex>

#include "engine/core/type_name.hpp"

namespace tessaline::foundation::ui_core {

struct ScreenType {
    std::type_index type;
    std::string name;

    template <class TScreen>
    static ScreenType Of() {
        return ScreenType{std::type_index(typeid(TScreen)), engine::FullTypeName<TScreen>()};
    }
};

}  // namespace tessaline::foundation::ui_core
