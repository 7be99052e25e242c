#pragma once
// Registers the match-indication components (panel, rows, chips, indicators, controllers) for templates and
// injection.
#include <string_view>
#include "engine/scene/component_registry.hpp"
#include "foundation/utils/di/component_injectors.hpp"

namespace tessaline::game::presentation::indication {

void RegisterIndicationComponents(engine::scene::ComponentRegistry& registry,
                                  foundation::utils::di::ComponentInjectors& injectors,
                                  std::string_view installer = {});

}  // namespace tessaline::game::presentation::indication
