#pragma once
// Signals of the ads module's purchases; RemoveAdsSignal, heard by the game, is in app/signals/feature_signals.hpp.
namespace tessaline::services::ads {

struct SetUpRemoveAdsSignal {};

}  // namespace tessaline::services::ads
