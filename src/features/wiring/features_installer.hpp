#pragma once
// FeaturesInstaller: the features in the running game. The daily challenge (config, clue generator,
// manager) and the bonus levels (config, manager, and the level-play states' bonus cadence over it); the
// live events and notifications in their least forms (no live event runs, notifications are scheduled but
// not delivered), with the event content loaded over the asset provider and the content system.
#include <filesystem>

#include "engine/di/installer.hpp"

namespace tessaline::features::wiring {

class FeaturesInstaller : public engine::di::Installer {
public:
    explicit FeaturesInstaller(std::filesystem::path contentRoot) : _contentRoot(std::move(contentRoot)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    std::filesystem::path _contentRoot;
};

}  // namespace tessaline::features::wiring
