#pragma once
// Binds SessionService as a single instance behind ISessionsTracker and IFocusSessionTracker.
#include "engine/di/installer.hpp"

namespace tessaline::foundation::utils::session_tracker {

class SessionTrackerInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::foundation::utils::session_tracker
