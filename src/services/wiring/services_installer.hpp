#pragma once
// ServicesInstaller: the backend and ads services in the running game, in their least forms until their
// subsystems are built. Analytics go through the analytics front to the SDK stand-ins (the finish-level
// report with the loaded level's facts); login, user, network quality and the remote settings' start answer
// locally; no ad is ever ready, the level-end interstitial is asked for and recorded but not shown, and a
// booster's offer ends in the connection dialog.
#include "engine/di/installer.hpp"

namespace tessaline::services::wiring {

class ServicesInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::services::wiring
