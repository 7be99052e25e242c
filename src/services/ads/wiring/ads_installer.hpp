#pragma once
// AdsInstaller: the game's ads front over the stand-in ad card, the ad-removal flag, the advertising id, the
// purchases, consent and the ads core's start-up services, in their least forms.
#include <string_view>

#include "engine/di/installer.hpp"

namespace tessaline::engine::signals {
class SignalDeclarations;
}  // namespace tessaline::engine::signals

namespace tessaline::services::ads::wiring {

class AdsInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
    // The signals this module owns, under `installer` (InstallBindings declares them into the container's
    // registry; a context built without the installer declares them itself).
    static void DeclareSignals(engine::signals::SignalDeclarations& declarations, std::string_view installer);
};

}  // namespace tessaline::services::ads::wiring
