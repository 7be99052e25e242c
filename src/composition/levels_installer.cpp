#include "composition/levels_installer.hpp"

namespace tessaline::composition {

void LevelsInstaller::InstallBindings(engine::di::Container& container) { (void)container; }

}  // namespace tessaline::composition
