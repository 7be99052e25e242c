/*
 * Narrows a remote unit id config to the ids the local settings list, and answers which id each ad
 * format should load. TryApply runs Update once per list, and each accepted list replaces its
 * counterpart in _container. The getters read that container through FirstOr and fall back to the
 * settings' default id while a list is empty. Because the getters look at the container on every
 * call, a config applied later changes their next answer, but not an id already handed out.
 */
#include "services/ads/mediation/applovin_unit_ids_provider.hpp"

#include <algorithm>

#include "foundation/logging/log_extensions.hpp"
#include "services/ads/ads_core/ads_logger.hpp"

namespace tessaline::services::ads::mediation {

namespace log = foundation::logging;
namespace {
constexpr const char* Tag = "[ApplovinUnitIdsProvider]";
}

ApplovinUnitIdsProvider::ApplovinUnitIdsProvider(std::shared_ptr<ApplovinAdElementSettingsProvider> settings,
                                                 std::shared_ptr<floors::ApplovinFloorSettings> floorSettings,
                                                 std::shared_ptr<AdsSettings> adsSettings)
    : _settings(std::move(settings)),
      _floorSettings(std::move(floorSettings)),
      _logger(AdsLogger::For("ApplovinUnitIdsProvider", *adsSettings)) {}

// Returns a copy, so the caller's id survives a later Update that replaces the list. The fallback
// is returned as it stands, even when it is an empty string. The found text needs two
// placeholders, tag and id, while the missing text is given only the tag.
std::string ApplovinUnitIdsProvider::FirstOr(const std::vector<std::string>& ids, const std::string& fallback,
                                             const char* found, const char* missing) {
    if (!ids.empty()) {
        log::LogDebug(_logger, found, Tag, ids.front());
        return ids.front();
    }
    log::LogDebug(_logger, missing, Tag);
    return fallback;
}

// The fallback is the platform's separate default id, not the first entry of the platform's id
// list.
std::string ApplovinUnitIdsProvider::GetNoFloorInterstitialUnitId() {
    return FirstOr(_container.DefaultInterstitialUnitIds, _settings->InterstitialSettings.elementID.GetDefaultId(),
                   "{0} After validation, we take first UnitId {1} for interstitial",
                   "{0} After validation, there is no suitable UnitIds for NoFloor Interstitial, we take it from "
                   "InterstitialSettings");
}
std::string ApplovinUnitIdsProvider::GetNoFloorRewardUnitId() {
    return FirstOr(_container.DefaultRewardedUnitIds, _settings->RewardedSettings.elementID.GetDefaultId(),
                   "{0} After validation, we take first UnitId {1} for rewarded",
                   "{0} After validation, there is no suitable UnitIds for NoFloor Reward, we take it from "
                   "RewardedSettings");
}
std::string ApplovinUnitIdsProvider::GetBannerUnitId() {
    return FirstOr(_container.DefaultBannerUnitIds, _settings->BannerSettings.elementID.GetDefaultId(),
                   "{0} After validation, we take first UnitId {1} for banner",
                   "{0} After validation, there is no suitable UnitIds for NoFloor Banner, we take it from "
                   "BannerSettings");
}
// The dynamic ids have their own container list and take their default from the floor settings, so
// they never fall back to the no-floor interstitial id.
std::string ApplovinUnitIdsProvider::GetDynamicInterstitialDynamicUnitId() {
    return FirstOr(_container.DynamicInterstitialDynamicUnitIds,
                   _floorSettings->interstitialDynamicFloorSettings.DefaultDynamicAdUnitKey(),
                   "{0} After validation, we take first UnitId {1} Dynamic Interstitial",
                   "{0} After validation, there is no suitable UnitIds for Dynamic Interstitial, we take it from "
                   "applovinFloorSettings");
}
std::string ApplovinUnitIdsProvider::GetDynamicRewardedDynamicUnitId() {
    return FirstOr(_container.DynamicRewardedDynamicUnitIds,
                   _floorSettings->rewardedDynamicFloorSettings.DefaultDynamicAdUnitKey(),
                   "{0} After validation, we take first UnitId {1} Dynamic Rewarded",
                   "{0} After validation, there is no suitable UnitIds for Dynamic Rewarded, we take it from "
                   "applovinFloorSettings");
}

// Intersects the two lists and keeps the order of allowed. With allowed {A, B, C} and remote {C,
// X, A}, target becomes {A, C} and FirstOr then answers A, although the remote list began with C.
// X is dropped because the settings do not list it. Target is written only on success, so a
// rejected list keeps what an earlier config applied.
bool ApplovinUnitIdsProvider::Update(const char* label, const std::vector<std::string>& remote,
                                     const std::vector<std::string>& allowed, std::vector<std::string>& target) {
    // An empty allowed list rejects every remote id, and the log line is the same as for an empty
    // remote list.
    if (remote.empty() || allowed.empty()) {
        log::LogDebug(_logger, "{0} {1} config is empty, use previously id or default", Tag, label);
        return false;
    }
    std::vector<std::string> matching;
    // Walking allowed rather than remote fixes the order and keeps an id that remote repeats from
    // being added twice.
    for (const auto& id : allowed)
        if (std::find(remote.begin(), remote.end(), id) != remote.end()) matching.push_back(id);
    if (matching.empty()) {
        log::LogDebug(_logger, "{0} {1} didn't match unitIds, use previously id or default", Tag, label);
        return false;
    }
    target = std::move(matching);
    log::LogDebug(_logger, "{0} {1} config is updated", Tag, label);
    return true;
}

// Lists are judged one by one, so a config with one usable list and four bad ones still counts as
// applied. False means that nothing in the container changed.
bool ApplovinUnitIdsProvider::TryApply(const AdsUnitIdsConfig* config) {
    if (!config) {
        log::LogDebug(_logger, "{0} config is null", Tag);
        return false;
    }
    // Each result goes into its own variable before the test below. Calling Update inside the ||
    // chain would stop at the first success and leave the remaining lists unapplied.
    const bool dynInter = Update("dynamic Interstitial", config->interstitialDynamicUnitIds,
                                 _floorSettings->interstitialDynamicFloorSettings.DynamicAdUnitKey(),
                                 _container.DynamicInterstitialDynamicUnitIds);
    const bool dynReward = Update("dynamic Rewarded", config->rewardedDynamicUnitIds,
                                  _floorSettings->rewardedDynamicFloorSettings.DynamicAdUnitKey(),
                                  _container.DynamicRewardedDynamicUnitIds);
    // The allowed ids come from GetId, which leaves out the default id unless the platform list
    // holds it. A remote list naming only such a default therefore does not match.
    const bool inter = Update("default Interstitial", config->interstitialUnitIds,
                              _settings->InterstitialSettings.elementID.GetId(), _container.DefaultInterstitialUnitIds);
    const bool reward = Update("default Rewarded", config->rewardedUnitIds,
                               _settings->RewardedSettings.elementID.GetId(), _container.DefaultRewardedUnitIds);
    const bool banner = Update("default Banner", config->bannerUnitIds, _settings->BannerSettings.elementID.GetId(),
                               _container.DefaultBannerUnitIds);
    if (dynInter || dynReward || inter || reward || banner) {
        log::LogDebug(_logger,
                      "{0} dynamic inter update = {1}. dynamic rewarded update = {2}. default inter updated = {3}. "
                      "default reward updated = {4}. default banner updated = {5}.",
                      Tag, dynInter, dynReward, inter, reward, banner);
        return true;
    }
    log::LogDebug(_logger, "{0} config is invalid, we will use default ids", Tag);
    return false;
}

}  // namespace tessaline::services::ads::mediation
