/*
 * Makes three button components known to the scene's component registry and to the injectors in
 * one call; `installer` is passed unchanged to each registration, and a further component needs
 * its own line in the function.
 */
#include "app/device/device_components.hpp"

#include "app/device/localization_debug_button.hpp"
#include "app/device/ui_device_components.hpp"

namespace tessaline::app::device {

void RegisterDeviceComponents(engine::scene::ComponentRegistry& registry,
                              foundation::utils::di::ComponentInjectors& injectors, std::string_view installer) {
    foundation::utils::di::RegisterComponent<UIButtonSound>(registry, injectors, installer);
    foundation::utils::di::RegisterComponent<UIHapticButton>(registry, injectors, installer);
    foundation::utils::di::RegisterComponent<LocalizationDebugButton>(registry, injectors, installer);
}

}  // namespace tessaline::app::device
