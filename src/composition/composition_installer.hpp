#pragma once
// CompositionInstaller: what only the composition root can bind, as it names classes of several layers. The
// built-in templates of the start-up (GameObjectTemplates: the "Game" object builds the play field with its
// presentation and debug parts) and the play field's handle once that object exists (null before).
#include <filesystem>

#include "engine/di/installer.hpp"

namespace tessaline::composition {

class CompositionInstaller : public engine::di::Installer {
public:
    explicit CompositionInstaller(std::filesystem::path contentRoot) : _contentRoot(std::move(contentRoot)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    std::filesystem::path _contentRoot;
};

}  // namespace tessaline::composition
