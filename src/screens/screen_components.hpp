#pragma once
// The scene components of the screens that are not screens themselves (level labels, small controls), for
// templates and injection; the screens installer registers them into the container's registry.
#include <string_view>

#include "engine/scene/component_registry.hpp"
#include "foundation/utils/di/component_injectors.hpp"

namespace tessaline::screens {

void RegisterScreenComponents(engine::scene::ComponentRegistry& registry,
                              foundation::utils::di::ComponentInjectors& injectors, std::string_view installer = {});

}  // namespace tessaline::screens
