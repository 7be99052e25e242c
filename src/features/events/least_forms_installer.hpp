#pragma once
#include "engine/di/installer.hpp"

namespace tessaline::features::events {

// The live events' and notifications' least forms for the contracts no other installer bound.
class LeastFormsInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::features::events
