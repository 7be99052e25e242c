/*
 * Picks between the interstitial and the rewarded element for one show request; it starts neither
 * a load nor a show. GetActiveAds tests readiness first and compares revenue after that, and falls
 * back to the element it was asked for. SkipRevenueCompare can stop the second step, and
 * ReportSwap runs just before a swapped element is returned. The config is read afresh on each
 * call, so UpdateConfig takes effect from the next request.
 */
#include "services/ads/ads_core/ads_elements_comparer.hpp"

#include "foundation/logging/log_extensions.hpp"

namespace tessaline::services::ads {

namespace log = foundation::logging;
namespace {
constexpr const char* Tag = "[AdsElementsComparer]";
}

// The two elements are held as raw pointers and not owned, so they must outlive the comparer.
AdsElementsComparer::AdsElementsComparer(AdsElementsCompareConfig config,
                                         std::shared_ptr<AdsAnalyticsTracker> analytics, IAdsElement* interstitial,
                                         IAdsElement* rewarded, std::shared_ptr<log::ILogger> logger)
    : _config(std::move(config)),
      _analytics(std::move(analytics)),
      _interstitial(interstitial),
      _rewarded(rewarded),
      _logger(std::move(logger)) {}

IAdsElement* AdsElementsComparer::GetActiveAds(IAdsElement* called) {
    IAdsElement* other = called == _rewarded ? _interstitial : _rewarded;
    log::LogDebug(_logger,
                  "{0} Request ads comparer with configuration : \n - SelectActiveAds {1}\n - SelectProfitable {2}\n - "
                  "ShowSelectAnalytics {3}",
                  Tag, _config.SelectActiveAds, _config.SelectProfitable, _config.ShowSelectAnalytics);
    // With SelectActiveAds off, an element that is not ready falls through to the next condition
    // and is returned as it is, so the caller can receive one that is not ready.
    if (_config.SelectActiveAds && !called->IsReady()) {
        if (other->IsReady()) {
            log::LogDebug(_logger, "{0} {1} will be shown instead of {2}. Reason : selected active ads", Tag,
                          ToString(other->GetAdElementType()), ToString(called->GetAdElementType()));
            ReportSwap(called, other, false);
            return other;
        }
        return called;
    }
    // SkipRevenueCompare stands last because it logs: its line appears only when a comparison
    // would otherwise have taken place.
    if (!_config.SelectProfitable || !called->IsReady() || !other->IsReady() || SkipRevenueCompare(called, other))
        return called;
    const auto* calledInfo = called->GetAdElementInfo();
    const auto* otherInfo = other->GetAdElementInfo();
    if (calledInfo && otherInfo) {
        // A tie keeps the requested element: 0.02 against 0.02 stays, 0.03 against 0.02 swaps.
        if (otherInfo->Revenue > calledInfo->Revenue) {
            log::LogDebug(_logger, "{0} {1} will be shown instead of {2}. Reason : selected profitable", Tag,
                          ToString(other->GetAdElementType()), ToString(called->GetAdElementType()));
            ReportSwap(called, other, true);
            return other;
        }
        return called;
    }
    log::LogDebug(_logger, "{0} Will be shown original ads type {1}. Because not all revenue info loaded.", Tag,
                  ToString(called->GetAdElementType()));
    return called;
}

// An element without info or with an empty network name counts as not excluded. The set ignores
// letter case, so "facebook" matches "Facebook".
bool AdsElementsComparer::IsExcluded(const IAdsElement* element) const {
    const auto* info = element->GetAdElementInfo();
    return info && !info->Network.empty() && _config.ExcludedNetworks.count(info->Network) > 0;
}

// One excluded side is enough to cancel the comparison, and the requested element then stays.
bool AdsElementsComparer::SkipRevenueCompare(IAdsElement* called, IAdsElement* other) const {
    if (!_config.IsExcludeNetworksLogicActive) return false;
    const bool calledExcluded = IsExcluded(called);
    const bool compareExcluded = IsExcluded(other);
    if (!calledExcluded && !compareExcluded) return false;
    auto network = [](const IAdsElement* e) {
        const auto* info = e->GetAdElementInfo();
        return info && !info->Network.empty() ? info->Network : std::string("unknown");
    };
    log::LogDebug(_logger,
                  "{0} Skip revenue compare. Reason: excluded networks. calledExcluded={1}, compareExcluded={2}, "
                  "calledNetwork={3}, compareNetwork={4}",
                  Tag, calledExcluded, compareExcluded, network(called), network(other));
    return true;
}

void AdsElementsComparer::ReportSwap(IAdsElement* called, IAdsElement* chosen, bool profitable) {
    if (!_config.ShowSelectAnalytics || called != _rewarded || chosen != _interstitial) return;
    constexpr int flags = AdsAnalyticsTracker::Firebase | AdsAnalyticsTracker::InHouse;
    // A readiness swap sends no figures, since the element that is not ready may have no info to
    // read.
    if (!profitable) {
        _analytics->Send("inter_instead_rewarded", AdParams::object(), flags);
        return;
    }
    AdParams p = AdParams::object();
    // These dereferences rely on GetActiveAds having found both infos non-null before it reported
    // a profitable swap.
    p["inter_revenue"] = _interstitial->GetAdElementInfo()->Revenue;
    p["rewarded_revenue"] = _rewarded->GetAdElementInfo()->Revenue;
    p["inter_network"] = _interstitial->GetAdElementInfo()->Network;
    p["rewarded_network"] = _rewarded->GetAdElementInfo()->Network;
    p["currency"] = "USD";
    _analytics->Send("inter_win_rewarded", p, flags);
}

}  // namespace tessaline::services::ads
