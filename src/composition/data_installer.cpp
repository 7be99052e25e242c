#include "composition/data_installer.hpp"

namespace tessaline::composition {

void DataInstaller::InstallBindings(engine::di::Container& container) { (void)container; }

}  // namespace tessaline::composition
