#pragma once
#include "engine/di/installer.hpp"

namespace tessaline::services::ads {

// The ads', consent's and purchases' least forms for the contracts no other installer bound.
class LeastFormsInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::services::ads
