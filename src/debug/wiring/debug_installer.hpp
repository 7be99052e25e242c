#pragma once
// DebugInstaller: the debug tools in the running game (the game debugger, disposed at shutdown).
#include "engine/di/installer.hpp"

namespace tessaline::debug::wiring {

class DebugInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::debug::wiring
