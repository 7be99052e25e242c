#pragma once
// DebugInstaller: the switch that says whether the debug tools are on (DebugTools) and, only when they are, the
// testers' console (its actions, GameDebugger, created at start and disposed at shutdown, the console screen and
// the corner button that opens it).
#include "engine/di/installer.hpp"

namespace tessaline::debug::wiring {

class DebugInstaller : public engine::di::Installer {
public:
    explicit DebugInstaller(bool debugTools = false) : _debugTools(debugTools) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    bool _debugTools;
};

}  // namespace tessaline::debug::wiring
