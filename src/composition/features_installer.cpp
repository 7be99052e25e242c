#include "composition/features_installer.hpp"

namespace tessaline::composition {

void FeaturesInstaller::InstallBindings(engine::di::Container& container) { (void)container; }

}  // namespace tessaline::composition
