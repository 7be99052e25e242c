#include "composition/gameplay_installer.hpp"

namespace tessaline::composition {

void GameplayInstaller::InstallBindings(engine::di::Container& container) { (void)container; }

}  // namespace tessaline::composition
