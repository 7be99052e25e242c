/*
 * Lets code that asks for either tracker interface share one service, so session state seen
 * through one is the state of the other.
 */
#include "foundation/utils/session_tracker/session_tracker_installer.hpp"

#include "engine/di/container.hpp"
#include "foundation/utils/session_tracker/session_service.hpp"

namespace tessaline::foundation::utils::session_tracker {

void SessionTrackerInstaller::InstallBindings(engine::di::Container& container) {
    container.Bind<ISessionsTracker, IFocusSessionTracker>().To<SessionService>().AsSingle();
}

}  // namespace tessaline::foundation::utils::session_tracker
