/*
 * Holds the applied remote ids beside the settings that limit them, behind the IUnitsIdsProvider
 * interface. TryApply is the only public way to change the held ids, and the getters can be called
 * before it, in which case they answer with defaults. There is no locking here, so callers must
 * not apply a config while another thread reads.
 */
#pragma once
// The unit ids the elements load: the first remotely applied id of a format when there is one, else the
// settings' default id. Remote ids are kept only when the settings allow them, in the settings' order.
#include <memory>
#include <string>
#include <vector>

#include "engine/di/deps.hpp"
#include "foundation/logging/i_logger.hpp"
#include "services/ads/ads_core/ads_types.hpp"
#include "services/ads/floors/applovin_floor_settings.hpp"
#include "services/ads/mediation/applovin_settings.hpp"

namespace tessaline::services::ads::mediation {

// An empty list means that no remote ids have been accepted for that format, which is what sends a
// getter to its default.
struct UnitIdsContainer {
    std::vector<std::string> DefaultRewardedUnitIds, DefaultInterstitialUnitIds, DefaultBannerUnitIds;
    std::vector<std::string> DynamicInterstitialDynamicUnitIds, DynamicRewardedDynamicUnitIds;
};

class ApplovinUnitIdsProvider : public IUnitsIdsProvider {
public:
    using Dependencies =
        engine::di::Deps<ApplovinAdElementSettingsProvider, floors::ApplovinFloorSettings, AdsSettings>;
    ApplovinUnitIdsProvider(std::shared_ptr<ApplovinAdElementSettingsProvider> settings,
                            std::shared_ptr<floors::ApplovinFloorSettings> floorSettings,
                            std::shared_ptr<AdsSettings> adsSettings);

    // True when at least one format took new ids; a null config answers false.
    bool TryApply(const AdsUnitIdsConfig* config) override;
    std::string GetNoFloorInterstitialUnitId() override;
    std::string GetDynamicInterstitialDynamicUnitId() override;
    std::string GetDynamicRewardedDynamicUnitId() override;
    std::string GetNoFloorRewardUnitId() override;
    std::string GetBannerUnitId() override;
    // A live view, not a snapshot: it shows later TryApply results and is valid only as long as
    // the provider.
    const UnitIdsContainer& Container() const { return _container; }

private:
    bool Update(const char* label, const std::vector<std::string>& remote, const std::vector<std::string>& allowed,
                std::vector<std::string>& target);
    std::string FirstOr(const std::vector<std::string>& ids, const std::string& fallback, const char* found,
                        const char* missing);

    std::shared_ptr<ApplovinAdElementSettingsProvider> _settings;
    std::shared_ptr<floors::ApplovinFloorSettings> _floorSettings;
    std::shared_ptr<foundation::logging::ILogger> _logger;
    UnitIdsContainer _container;
};

}  // namespace tessaline::services::ads::mediation
