/*
 * Stores the ad-removal flag before firing the signal, so subscribers already read IsAdsRemoved as
 * true.
 */
#include "services/ads/purchases/ads_event_services.hpp"

#include "app/signals/feature_signals.hpp"

namespace tessaline::services::ads {

void AdsEventServices::RemoveAds() {
    _store->SetInt(kAdsRemovedKey, 1);
    _bus->Fire<app::signals::RemoveAdsSignal>();
}

}  // namespace tessaline::services::ads
