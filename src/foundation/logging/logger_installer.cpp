/*
 * Binds ILogger to a method run at resolve time, since the name it passes comes from the inject
 * context; the scriptable installer delegates, so both register the same binding.
 */
#include "foundation/logging/logger_installer.hpp"

#include "engine/di/container.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::foundation::logging {

void LoggerInstaller::InstallBindings(engine::di::Container& container) {
    container.Bind<ILogger>().FromMethod(
        [](engine::di::InjectContext& ctx) { return LogManager::GetLogger(ctx.objectTypeShortName); });
}

void ScriptableLoggerInstaller::InstallBindings(engine::di::Container& container) {
    LoggerInstaller installer;
    installer.InstallBindings(container);
}

}  // namespace tessaline::foundation::logging
