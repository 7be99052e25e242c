#pragma once
// BackendInstaller: the analytics (wrapper, the recording level analytics, the user-acquisition milestones, the
// bonus levels' analytics, attribution, the in-house pipeline's start) and the backend client (login, its
// watchdog, the user session, network quality and the remote settings' start), in their least forms.
#include "engine/di/installer.hpp"

namespace tessaline::services::backend::wiring {

class BackendInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::services::backend::wiring
