#include "composition/menus_installer.hpp"

namespace tessaline::composition {

void MenusInstaller::InstallBindings(engine::di::Container& container) { (void)container; }

}  // namespace tessaline::composition
