#pragma once
// Registers the device components for templates (by type name) and for injection.
#include <string_view>
#include "engine/scene/component_registry.hpp"
#include "foundation/utils/di/component_injectors.hpp"

namespace tessaline::app::device {

void RegisterDeviceComponents(engine::scene::ComponentRegistry& registry,
                              foundation::utils::di::ComponentInjectors& injectors, std::string_view installer = {});

}  // namespace tessaline::app::device
