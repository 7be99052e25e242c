#pragma once
// AdsInstaller: the game's ads front over the stand-in ad card, the ad-removal flag, the advertising id, the
// purchases, consent and the ads core's start-up services, in their least forms.
#include "engine/di/installer.hpp"

namespace tessaline::services::ads::wiring {

class AdsInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::services::ads::wiring
