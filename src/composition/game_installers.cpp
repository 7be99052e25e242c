#include "composition/game_installers.hpp"

#include "composition/data_installer.hpp"
#include "composition/device_installer.hpp"
#include "composition/features_installer.hpp"
#include "composition/gameplay_installer.hpp"
#include "composition/levels_installer.hpp"
#include "composition/menus_installer.hpp"
#include "composition/screens_installer.hpp"

namespace tessaline::composition {

std::vector<std::shared_ptr<engine::di::Installer>> GameInstallers(const GameEnvironment& environment) {
    return {
        std::make_shared<DeviceInstaller>(environment),   std::make_shared<DataInstaller>(environment),
        std::make_shared<LevelsInstaller>(environment),   std::make_shared<GameplayInstaller>(environment),
        std::make_shared<ScreensInstaller>(environment),  std::make_shared<MenusInstaller>(environment),
        std::make_shared<FeaturesInstaller>(environment),
    };
}

}  // namespace tessaline::composition
