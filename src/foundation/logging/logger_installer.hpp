#pragma once
// Binds the logger contract with a method and no scope: every class the container constructs or injects that
// asks for an ILogger receives LogManager::GetLogger(<its simple class name>), so two instances of one class
// share the logger of their class's name.
#include "engine/di/installer.hpp"

namespace tessaline::foundation::logging {

class LoggerInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

// The authored-asset form: runs LoggerInstaller on the container it is given.
class ScriptableLoggerInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::foundation::logging
