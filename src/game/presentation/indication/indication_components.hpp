#pragma once
// Registers the match-indication components (panel, rows, chips, indicators, controllers) for templates and
// injection.
#include "engine/scene/component_registry.hpp"
#include "foundation/utils/di/component_injectors.hpp"

namespace tessaline::game::presentation::indication {

void RegisterIndicationComponents(engine::scene::ComponentRegistry& registry,
                                  foundation::utils::di::ComponentInjectors& injectors);

}  // namespace tessaline::game::presentation::indication
