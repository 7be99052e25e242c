#include "composition/device_installer.hpp"

namespace tessaline::composition {

void DeviceInstaller::InstallBindings(engine::di::Container& container) { (void)container; }

}  // namespace tessaline::composition
