/*
 * Declares strategies that plug into the mediation invoker base by overriding its load and event
 * methods, with the service and factory that choose among them. The service's getters give the
 * floor types, and MakeFloorInvoker turns such a type into an invoker. LevelsFloorInvoker leans on
 * RetryLogic for a limited number of pauses, while DynamicRetryService asks an IDynamicRetry for
 * each delay and has no limit of its own. Both keep an alive flag for coroutines that may resume
 * after their destruction.
 */
#pragma once
// The floor strategies the rewarded and interstitial elements load through when floors are on: the levels ladder
// (units with falling floors, tried from the top on each no-fill, with a list of pauses before the ladder is tried
// again) and the control unit; the floor service that decides each format's strategy for the run and marks the
// strategies' units; the pause policies of the dynamic floor. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "services/ads/ads_core/ads_states_service.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "services/ads/floors/applovin_floor_settings.hpp"
#include "services/ads/floors/dynamic_floor_api_service.hpp"
#include "services/ads/mediation/elements/base_invokers.hpp"

namespace tessaline::services::ads::floors {

namespace sdk = platform::sdk::mediation;

// n pauses give n - 1 ladder retries (the last entry is never waited); entries are milliseconds.
class RetryLogic {
public:
    explicit RetryLogic(std::vector<int> retryDelayMs) : _retryDelayMs(std::move(retryDelayMs)) {}
    // Gives the pause for a zero-based retry number and says whether one is left. For entries 100,
    // 200, 300 the numbers 0 and 1 yield 100 and 200, and 2 is refused with a delay of 0. A list
    // of one entry, or none, allows no retry.
    bool RetryAvailable(int retryNum, int& retryDelayMs) const {
        const int n = static_cast<int>(_retryDelayMs.size());
        if (retryNum >= 0 && retryNum < n - 1) {
            retryDelayMs = _retryDelayMs[static_cast<std::size_t>(retryNum)];
            return true;
        }
        retryDelayMs = 0;
        return false;
    }

private:
    std::vector<int> _retryDelayMs;
};

// Holds one format's position on the ladder. UnitId() names only the unit that has loaded, whereas
// GetUnitIds() lists every level.
class LevelsFloorInvoker : public mediation::BaseFullScreenInvoker {
public:
    LevelsFloorInvoker(mediation::InvokerContext context, FloorSettings settings,
                       std::shared_ptr<AdsStatesService> states, std::string platform);
    // Clearing the flag marks the object as gone for a pending RetryOnLoadFailed before the
    // members are destroyed.
    ~LevelsFloorInvoker() override { *_alive = false; }
    std::string UnitId() override { return _loadedUnitId; }
    std::vector<std::string> GetUnitIds() override { return _keys; }
    void Load() override;
    int CurrentFloorIndex() const { return _currentFloorIndex; }

protected:
    std::string LogTag() const override { return Rewarded() ? "[LevelsFloorRewarded]" : "[LevelsFloorInterstitial]"; }
    void OnAdLoadedEvent(const std::string& unitId, const sdk::AdInfo& info) override;
    void OnAdLoadFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error) override;
    void OnAdDisplayFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error,
                                const sdk::AdInfo& info) override;

private:
    void TryLoadLevel(int index);
    engine::tasks::Task<void> RetryOnLoadFailed();
    engine::tasks::Task<bool> TryRetry();

    // Declared ahead of _retryLogic, whose initialiser reads it; swapping the two would read an
    // object not yet built.
    FloorSettings _settings;
    std::vector<std::string> _keys;
    RetryLogic _retryLogic;
    std::shared_ptr<AdsStatesService> _adsStatesService;
    // Set as a load starts, so a failure event reads the level that has just failed.
    int _currentFloorIndex = 0;
    std::string _loadedUnitId;
    // Pauses used since Load() or since they last ran out; going back to the first level does not
    // reset it.
    int _retryNum = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Loads through a single fixed unit, with no ladder or retry of its own. Each failure is reported
// first and then passed to the base handler.
class ControlFloorInvoker : public mediation::BaseFullScreenInvoker {
public:
    ControlFloorInvoker(mediation::InvokerContext context, std::string controlFloorKey)
        : BaseFullScreenInvoker(std::move(context)), _key(std::move(controlFloorKey)) {}
    std::string UnitId() override { return _key; }
    std::vector<std::string> GetUnitIds() override { return {_key}; }

protected:
    std::string LogTag() const override { return Rewarded() ? "[ControlFloorRewarded]" : "[ControlFloorInterstitial]"; }
    void OnAdLoadFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error) override {
        ReportFailedLoad(unitId, error);
        BaseFullScreenInvoker::OnAdLoadFailedEvent(unitId, error);
    }
    void OnAdDisplayFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error,
                                const sdk::AdInfo& info) override {
        ReportFailedDisplay(unitId, error, info);
        BaseFullScreenInvoker::OnAdDisplayFailedEvent(unitId, error, info);
    }

private:
    std::string _key;
};

// What the dynamic strategy needs beside the invoker's context.
struct DynamicFloorServices {
    // MakeFloorInvoker refuses the dynamic strategy if any of these three pointers is null.
    std::shared_ptr<IUnitsIdsProvider> unitIds;
    std::shared_ptr<DynamicFloorApiService> apiService;
    std::shared_ptr<platform::storage::IKeyValueStore> store;
};

// The invoker of a floor strategy (null for NoFloor, or a format without keys for the platform).
std::unique_ptr<mediation::IAdElementInvoker> MakeFloorInvoker(FloorType type, mediation::InvokerContext context,
                                                               const ApplovinFloorSettings& settings,
                                                               std::shared_ptr<AdsStatesService> states,
                                                               const std::string& platform,
                                                               const AdsFloorLogicConfig& config,
                                                               const DynamicFloorServices& dynamic);

// Stores one decision per format. Until Initialize runs both are NoFloor, so the getters can be
// called earlier but select nothing.
class ApplovinFloorService : public IApplovinFloorService {
public:
    using Dependencies = engine::di::Deps<ApplovinFloorSettings, sdk::MediationSdk, AdsSettings>;
    ApplovinFloorService(std::shared_ptr<ApplovinFloorSettings> settings, std::shared_ptr<sdk::MediationSdk> sdk,
                         std::shared_ptr<AdsSettings> adsSettings, std::string platform = "Android");
    FloorType InterstitialFloorType() const override { return _interstitialFloorType; }
    FloorType RewardedFloorType() const override { return _rewardedFloorType; }
    void Initialize(const AdsFloorLogicConfig& config) override;
    void SetExtraParams() override;

private:
    FloorType Checked(FloorType type, const FloorSettings& floor, const char* error) const;
    void MarkUnits(FloorType type, sdk::AdFormatKind kind, const FloorSettings& floor,
                   const DynamicFloorSettings& dynamic);

    std::shared_ptr<ApplovinFloorSettings> _settings;
    std::shared_ptr<sdk::MediationSdk> _sdk;
    std::shared_ptr<foundation::logging::ILogger> _logger;
    // Picks the key entry in both formats' settings. MakeFloorInvoker needs the same string, or
    // the two may judge the keys differently.
    std::string _platform;
    FloorType _interstitialFloorType = FloorType::NoFloor;
    FloorType _rewardedFloorType = FloorType::NoFloor;
};

// Pause policies of the dynamic floor (seconds).
class IDynamicRetry {
public:
    virtual ~IDynamicRetry() = default;
    // DynamicRetryService passes the count of completed pauses, so the first request carries 0.
    virtual int GetRetryInSeconds(int retryNum) const = 0;
};
class DynamicExponentialRetry : public IDynamicRetry {
public:
    // Also the fallback of DynamicListRetry when its list is empty.
    static constexpr int InitialDelaySec = 1;
    static constexpr int MaxDelaySec = 60;
    int GetRetryInSeconds(int retryNum) const override;
};
class DynamicListRetry : public IDynamicRetry {
public:
    explicit DynamicListRetry(std::vector<int> retrySeconds) : _retrySeconds(std::move(retrySeconds)) {}
    int GetRetryInSeconds(int retryNum) const override;

private:
    std::vector<int> _retrySeconds;
};

// One pause at a time; the count grows per completed pause.
class DynamicRetryService {
public:
    DynamicRetryService(std::shared_ptr<foundation::logging::ILogger> logger, std::unique_ptr<IDynamicRetry> retry)
        : _logger(std::move(logger)), _retry(std::move(retry)) {}
    ~DynamicRetryService() { InternalDispose(); }
    engine::tasks::Task<bool> TryStartRetry();
    // Does not stop a pause in progress; that pause still adds one when it completes.
    void ResetRetryCount() { _retryCount = 0; }
    void InternalDispose();
    int RetryCount() const { return _retryCount; }

private:
    int _retryCount = 0;
    bool _isWorking = false;
    std::shared_ptr<foundation::logging::ILogger> _logger;
    std::unique_ptr<IDynamicRetry> _retry;
    // Engaged from construction; an empty optional means disposed, and nothing refills it.
    std::optional<engine::tasks::CancellationTokenSource> _cancellationTokenSource{std::in_place};
    // Expires with the object, which is what a resumed wait looks for before it writes to
    // _isWorking or _retryCount.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace tessaline::services::ads::floors
