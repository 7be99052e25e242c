#pragma once
// The dynamic floor: one unit per format whose floor price the backend computes after each shown impression and
// which goes to the mediation SDK as the unit's extra parameter "bJ0Yu" before each load. Before the first
// impression is hidden, loads go out without a floor; a floor request that fails keeps the previous floor, or,
// before any floor existed, uses revenue x the configured multiplier. No-fills at the current floor raise the
// impression try and ask again (from the try threshold on after a pause); other load errors pause and load again.
// Main thread.
#include <memory>
#include <string>

#include "engine/tasks/task.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "services/ads/ads_core/ads_states_service.hpp"
#include "services/ads/floors/dynamic_floor_api_service.hpp"
#include "services/ads/floors/floor_strategies.hpp"

namespace tessaline::services::ads::floors {

// The state of one format's dynamic floor.
struct DynamicRequestData {
    std::string NetworkName;
    double Revenue = 0.0;
    bool Updated = false;  // a floor request has finished
    std::string RequestId;
    std::string AdFloor;
};

class DynamicFloorLogic {
public:
    static constexpr const char* RequestTypeInitial = "initial";
    static constexpr const char* RequestTypeLoadingSuccess = "on_loading_success";

    DynamicFloorLogic(std::shared_ptr<foundation::logging::ILogger> logger, std::string logTag,
                      std::string advertisementType, DynamicAdUnitConfigRuntime config,
                      std::shared_ptr<DynamicFloorApiService> apiService,
                      std::shared_ptr<platform::storage::IKeyValueStore> store);
    ~DynamicFloorLogic();

    // Asks the backend for the floor of the next ad after an impression (or a no-fill at the current floor).
    engine::tasks::Task<void> RequestAdFloor(double revenue, std::string networkName, std::string adUnitId);
    // The error pause: true once it has passed, false when one is already waiting or it was cancelled.
    engine::tasks::Task<bool> RetryLogic() { return _exponentialErrorRetry.TryStartRetry(); }
    bool IsNoFill(const platform::sdk::mediation::ErrorInfo& error) const;
    bool AdLoadFailedContainNoFill(const platform::sdk::mediation::ErrorInfo& error) const;
    bool IsSupportNetwork(const std::string& networkName) const;
    void LoadImpressionNumber(const std::string& key);
    void IncrementImpressionNumberAndSave(const std::string& key);
    void ResetImpressionTry() { _impressionTry = 1; }
    void IncrementImpressionTry() { ++_impressionTry; }
    void ResetRetriesCount() {
        _exponentialErrorRetry.ResetRetryCount();
        _noFillRetry.ResetRetryCount();
    }
    void InternalDispose();

    const std::string& NetworkName() const { return _requestData.NetworkName; }
    double Revenue() const { return _requestData.Revenue; }
    bool Updated() const { return _requestData.Updated; }
    const std::string& RequestId() const { return _requestData.RequestId; }
    const std::string& AdFloor() const { return _requestData.AdFloor; }
    int ImpressionTry() const { return _impressionTry; }
    int ImpressionNumber() const { return _impressionNumber; }

private:
    int _impressionTry = 1;
    int _impressionNumber = 0;
    std::shared_ptr<foundation::logging::ILogger> _logger;
    std::string _logTag;
    std::string _advertisementType;
    DynamicAdUnitConfigRuntime _dynamicAdUnitConfig;
    std::shared_ptr<DynamicFloorApiService> _apiService;
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    DynamicRetryService _exponentialErrorRetry;
    DynamicRetryService _noFillRetry;
    DynamicRequestData _requestData;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// DynamicFloorRewarded and DynamicFloorInterstitial: one class, the format from the context.
class DynamicFloorInvoker : public mediation::BaseFullScreenInvoker {
public:
    static constexpr const char* BidFloorKey = "bJ0Yu";
    DynamicFloorInvoker(mediation::InvokerContext context, DynamicFloorSettings settings,
                        std::shared_ptr<AdsStatesService> states, const DynamicAdUnitConfigRuntime& config,
                        DynamicFloorServices services);
    ~DynamicFloorInvoker() override;

    std::string UnitId() override;
    std::vector<std::string> GetUnitIds() override { return _dynamicFloorSettings.GetAllDynamicIds(); }
    void Load() override;
    const DynamicFloorLogic& Logic() const { return *_dynamicFloorLogic; }

    const char* ImpressionNumberKey() const {
        return Rewarded() ? "Applovin_Dynamic_Rewarded_ImpressionNumber" : "Applovin_Dynamic_ImpressionNumber";
    }
    const char* AdvertisementType() const { return Rewarded() ? "rewarded" : "interstitial"; }

protected:
    std::string LogTag() const override { return Rewarded() ? "[DynamicFloorRewarded]" : "[DynamicFloorInterstitial]"; }
    bool IsIgnoreLoadingBlockFlow() const override { return true; }
    void InternalInit() override;
    void InternalDispose() override;
    void OnAdLoadedEvent(const std::string& unitId, const sdk::AdInfo& info) override;
    void OnAdLoadFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error) override;
    void OnAdDisplayedEvent(const std::string& unitId, const sdk::AdInfo& info) override;
    void OnAdHiddenEvent(const std::string& unitId, const sdk::AdInfo& info) override;

private:
    engine::tasks::Task<void> RetryLoad();
    engine::tasks::Task<void> RequestAdFloor(double revenue, std::string networkName, bool forceLoad);
    engine::tasks::Task<void> HandleAdFloorRequest(std::string unitId, sdk::AdInfo info);

    std::shared_ptr<IUnitsIdsProvider> _unitsIdsProvider;
    DynamicFloorSettings _dynamicFloorSettings;
    std::shared_ptr<AdsStatesService> _adsStatesService;
    std::unique_ptr<DynamicFloorLogic> _dynamicFloorLogic;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace tessaline::services::ads::floors
