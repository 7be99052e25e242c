#pragma once
// The scene components of the screens that are not screens themselves (level labels, small controls), for
// templates and injection. ScreenComponentsRegistration registers them into the presentation's registry when
// the context starts (before any screen is shown); without a presentation it does nothing.
#include <memory>

#include "engine/scene/component_registry.hpp"
#include "foundation/utils/di/component_injectors.hpp"

namespace tessaline::screens {

void RegisterScreenComponents(engine::scene::ComponentRegistry& registry,
                              foundation::utils::di::ComponentInjectors& injectors);

class ScreenComponentsRegistration {
public:
    ScreenComponentsRegistration(std::shared_ptr<engine::scene::ComponentRegistry> registry,
                                 std::shared_ptr<foundation::utils::di::ComponentInjectors> injectors) {
        if (registry && injectors) RegisterScreenComponents(*registry, *injectors);
    }
};

}  // namespace tessaline::screens
