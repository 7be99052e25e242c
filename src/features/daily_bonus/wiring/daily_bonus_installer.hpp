#pragma once
// DailyBonusInstaller: the daily challenge (config, clue generator, manager) and the bonus levels (config,
// manager behind the bonus-level port, the gameplay screen's bonus panel, the bonus screens).
#include <filesystem>

#include "engine/di/installer.hpp"

namespace tessaline::features::daily_bonus::wiring {

class DailyBonusInstaller : public engine::di::Installer {
public:
    explicit DailyBonusInstaller(std::filesystem::path contentRoot) : _contentRoot(std::move(contentRoot)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    std::filesystem::path _contentRoot;
};

}  // namespace tessaline::features::daily_bonus::wiring
