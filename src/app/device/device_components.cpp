#include "app/device/device_components.hpp"

#include "app/device/localization_debug_button.hpp"
#include "app/device/ui_device_components.hpp"

namespace tessaline::app::device {

void RegisterDeviceComponents(engine::scene::ComponentRegistry& registry,
                              foundation::utils::di::ComponentInjectors& injectors) {
    foundation::utils::di::RegisterComponent<UIButtonSound>(registry, injectors);
    foundation::utils::di::RegisterComponent<UIHapticButton>(registry, injectors);
    foundation::utils::di::RegisterComponent<LocalizationDebugButton>(registry, injectors);
}

}  // namespace tessaline::app::device
