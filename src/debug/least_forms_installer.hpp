#pragma once
#include "engine/di/installer.hpp"

namespace tessaline::debug {

// The debug tools' least forms.
class LeastFormsInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::debug
