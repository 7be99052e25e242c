#pragma once
#include "engine/di/installer.hpp"

namespace tessaline::game {

// The word game core's least forms (level loader, score, combo, indicator settings) for the contracts no
// other installer bound.
class LeastFormsInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::game
