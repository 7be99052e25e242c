#include "composition/screens_installer.hpp"

namespace tessaline::composition {

void ScreensInstaller::InstallBindings(engine::di::Container& container) { (void)container; }

}  // namespace tessaline::composition
