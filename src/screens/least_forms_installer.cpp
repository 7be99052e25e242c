/*
 * Binds the least forms of the update check and the player profile, each as a single instance,
 * where the container has no binding yet.
 */
#include "screens/least_forms_installer.hpp"

#include "engine/di/container.hpp"
#include "screens/flow/least_player_profile_service.hpp"
#include "screens/flow/least_update_popup_service.hpp"

namespace tessaline::screens {

void LeastFormsInstaller::InstallBindings(engine::di::Container& c) {
    using app::services::profile::IPlayerProfileService;
    using app::services::update::IUpdatePopupService;
    // HasBinding sees earlier bindings only, so this must run after the installers of the full
    // services.
    if (!c.HasBinding<IUpdatePopupService>())
        c.Bind<IUpdatePopupService>().To<LeastUpdatePopupService>().AsSingle();
    if (!c.HasBinding<IPlayerProfileService>())
        c.Bind<IPlayerProfileService>().To<LeastPlayerProfileService>().AsSingle();
}

}  // namespace tessaline::screens
