#pragma once
// DebugInstaller: the debug tools in the running game (the game debugger, disposed at shutdown) and the
// switch that says whether they are on (DebugTools).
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
