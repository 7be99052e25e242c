#pragma once
// ServicesInstaller: the backend and ads services in the running game, in their least forms until their
// subsystems are built. Analytics are recorded (the level analytics with the loaded level's facts) and go to
// the SDK stand-ins; login, user, network quality and the remote settings' start answer locally; the ads
// front is the placeholder: no ad is ever ready and requests are recorded, not shown.
#include "engine/di/installer.hpp"

namespace tessaline::services::wiring {

class ServicesInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::services::wiring
