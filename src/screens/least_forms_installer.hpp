#pragma once
#include "engine/di/installer.hpp"

namespace tessaline::screens {

// The session flow's least forms (update check, player profile) for the contracts no other installer
// bound.
class LeastFormsInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::screens
