/*
 * Publishes the switch first and returns early when it is off, so DebugTools can be resolved
 * either way while no console part is bound here.
 */
#include "debug/wiring/debug_installer.hpp"

#include "debug/console/debug_console.hpp"
#include "debug/console/debug_console_opener.hpp"
#include "debug/console/debug_console_screen.hpp"
#include "debug/game_debugger.hpp"
#include "engine/di/container.hpp"
#include "engine/scene/component_registry.hpp"
#include "foundation/utils/di/component_injectors.hpp"
#include "screens/debug_tools.hpp"

namespace tessaline::debug::wiring {

namespace di = engine::di;

void DebugInstaller::InstallBindings(di::Container& c) {
    c.Bind<screens::DebugTools>().FromInstance(std::make_shared<screens::DebugTools>(screens::DebugTools{_debugTools}));
    if (!_debugTools) return;
    c.Bind<DebugConsole>().To<DebugConsole>().AsSingle();
    // Both contracts lead to one instance, so disposal reaches the same object that users of
    // GameDebugger hold.
    c.Bind<GameDebugger, di::IDisposable>().To<GameDebugger>().AsSingle();
    c.Bind<DebugConsoleOpener, di::IInitializable, di::IDisposable>().To<DebugConsoleOpener>().AsSingle();
    // The screen is a scene component, so it goes into the component and injector registries
    // instead of a binding.
    foundation::utils::di::RegisterComponent<DebugConsoleScreen>(
        c.Registry<engine::scene::ComponentRegistry>(), c.Registry<foundation::utils::di::ComponentInjectors>(),
        c.CurrentInstaller());
}

}  // namespace tessaline::debug::wiring
