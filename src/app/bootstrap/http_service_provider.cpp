/*
 * Turns a measured connection quality into a request time-out in seconds. GetRecommendedTimeout
 * awaits GetConnectionQuality and maps the answer through TimeoutFor; GetConnectionQuality gives
 * back the stored quality or asks the network quality service to measure again. GetConnectionType
 * is the one method that writes the stored connection type.
 */
#include "app/bootstrap/http_service_provider.hpp"

namespace tessaline::app::bootstrap {

using ports::backend::ConnectionQuality;
using ports::backend::ConnectionType;

ConnectionType HttpServiceProvider::GetConnectionType() {
    _cachedConnectionType = _networkQualityService->GetConnectionType();
    return _cachedConnectionType;
}

engine::tasks::Task<ConnectionQuality> HttpServiceProvider::GetConnectionQuality() {
    if (_cachedConnectionQuality != ConnectionQuality::NotDetermined &&
        _cachedConnectionType == _networkQualityService->GetConnectionType())
        co_return _cachedConnectionQuality;
    // A NotDetermined result is stored too, but it never counts as a cached value, so the next
    // call measures again.
    _cachedConnectionQuality = co_await _networkQualityService->GetConnectionQuality();
    co_return _cachedConnectionQuality;
}

int HttpServiceProvider::TimeoutFor(ConnectionQuality quality) {
    switch (quality) {
        case ConnectionQuality::Ultra:
            return UltraTimeoutSec;
        case ConnectionQuality::High:
            return HighTimeoutSec;
        case ConnectionQuality::Medium:
            return MediumTimeoutSec;
        case ConnectionQuality::Low:
            return LowTimeoutSec;
        // NotDetermined lands here and gets the longest wait, 20 seconds.
        default:
            return DefaultTimeoutSec;
    }
}

engine::tasks::Task<int> HttpServiceProvider::GetRecommendedTimeout() {
    const ConnectionQuality quality = co_await GetConnectionQuality();
    co_return TimeoutFor(quality);
}

}  // namespace tessaline::app::bootstrap
