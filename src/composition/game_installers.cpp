/*
 * Lists the installers of the game in the order in which their bindings are to be made. The domain
 * installers come first and the least forms last, because a least form is bound just for a
 * contract that is still unbound when its installer runs.
 */
#include "composition/game_installers.hpp"

#include "composition/data_installer.hpp"
#include "composition/device_installer.hpp"
#include "composition/features_installer.hpp"
#include "composition/gameplay_installer.hpp"
#include "composition/levels_installer.hpp"
#include "composition/menus_installer.hpp"
#include "composition/screens_installer.hpp"
#include "debug/least_forms_installer.hpp"
#include "features/events/least_forms_installer.hpp"
#include "game/core/least_forms_installer.hpp"
#include "screens/least_forms_installer.hpp"
#include "services/ads/least_forms_installer.hpp"
#include "services/backend/least_forms_installer.hpp"

namespace tessaline::composition {

std::vector<std::shared_ptr<engine::di::Installer>> GameInstallers(const GameEnvironment& environment) {
    // A new domain installer belongs in this list, ahead of the least forms; placed after them, it
    // would meet contracts that already have a fallback binding.
    std::vector<std::shared_ptr<engine::di::Installer>> installers = {
        std::make_shared<DeviceInstaller>(environment),   std::make_shared<DataInstaller>(environment),
        std::make_shared<LevelsInstaller>(environment),   std::make_shared<GameplayInstaller>(environment),
        std::make_shared<ScreensInstaller>(environment),  std::make_shared<MenusInstaller>(environment),
        std::make_shared<FeaturesInstaller>(environment),
    };
    // The returned vector is a temporary that lives until the loop ends, so its pointers can be
    // moved out instead of copied.
    for (auto& installer : LeastFormInstallers()) installers.push_back(std::move(installer));
    return installers;
}

std::vector<std::shared_ptr<engine::di::Installer>> LeastFormInstallers() {
    return {
        std::make_shared<game::LeastFormsInstaller>(),
        std::make_shared<screens::LeastFormsInstaller>(),
        std::make_shared<features::events::LeastFormsInstaller>(),
        std::make_shared<services::backend::LeastFormsInstaller>(),
        std::make_shared<services::ads::LeastFormsInstaller>(),
        std::make_shared<debug::LeastFormsInstaller>(),
    };
}

}  // namespace tessaline::composition
