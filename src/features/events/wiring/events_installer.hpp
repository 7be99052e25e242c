#pragma once
// EventsInstaller: the live events and notifications in their least forms (no live event runs, notifications
// are scheduled but not delivered), with the event content loaded over the asset provider and the content
// system.
#include <string_view>

#include "engine/di/installer.hpp"

namespace tessaline::engine::signals {
class SignalDeclarations;
}  // namespace tessaline::engine::signals

namespace tessaline::features::events::wiring {

class EventsInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
    // The signals this module owns, under `installer` (InstallBindings declares them into the container's
    // registry; a context built without the installer declares them itself).
    static void DeclareSignals(engine::signals::SignalDeclarations& declarations, std::string_view installer);
};

}  // namespace tessaline::features::events::wiring
