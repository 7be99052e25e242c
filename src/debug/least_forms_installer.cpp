/*
 * Binds GameDebugger as a single instance, reachable by its own type and as a disposable.
 */
#include "debug/least_forms_installer.hpp"

#include "debug/game_debugger.hpp"
#include "engine/di/container.hpp"

namespace tessaline::debug {

void LeastFormsInstaller::InstallBindings(engine::di::Container& c) {
    c.Bind<GameDebugger, engine::di::IDisposable>().To<GameDebugger>().AsSingle();
}

}  // namespace tessaline::debug
