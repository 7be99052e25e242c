#include "debug/wiring/debug_installer.hpp"

#include "screens/debug_tools.hpp"
#include "debug/game_debugger.hpp"
#include "engine/di/container.hpp"

namespace tessaline::debug::wiring {

void DebugInstaller::InstallBindings(engine::di::Container& c) {
    c.Bind<GameDebugger, engine::di::IDisposable>().To<GameDebugger>().AsSingle();
    c.Bind<screens::DebugTools>().FromInstance(std::make_shared<screens::DebugTools>(screens::DebugTools{_debugTools}));
}

}  // namespace tessaline::debug::wiring
