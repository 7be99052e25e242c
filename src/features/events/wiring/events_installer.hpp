#pragma once
// EventsInstaller: the live events and notifications in their least forms (no live event runs, notifications
// are scheduled but not delivered), with the event content loaded over the asset provider and the content
// system.
#include "engine/di/installer.hpp"

namespace tessaline::features::events::wiring {

class EventsInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::features::events::wiring
