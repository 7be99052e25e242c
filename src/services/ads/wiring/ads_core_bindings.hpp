#pragma once
// The ads core, its mediation elements, floors, header bidding and the game's ads front (AdsInstaller calls it).
#include "engine/di/container.hpp"

namespace tessaline::services::ads::wiring {

void InstallAdsCore(engine::di::Container& c);

}  // namespace tessaline::services::ads::wiring
