#pragma once
// The load cycle shared by every ad element: wait for the header-bidding network, load, and after a failed load
// retry after 2, 4, 8, 16, 32, 64 and then 64 seconds; one cycle at a time. Main thread.
#include <memory>
#include <optional>
#include <string>

#include "engine/tasks/cancellation.hpp"
#include "foundation/logging/i_logger.hpp"
#include "services/ads/ads_core/ads_states_service.hpp"
#include "services/ads/ads_core/analytics_event_id_provider.hpp"
#include "services/ads/ads_core/depended_network_provider.hpp"
#include "services/ads/ads_core/i_ads_element.hpp"

namespace tessaline::services::ads {

class AdElementRetryProvider {
public:
    explicit AdElementRetryProvider(std::shared_ptr<foundation::logging::ILogger> logger)
        : _logger(std::move(logger)) {}
    ~AdElementRetryProvider() { *_alive = false; }
    AdElementRetryProvider(const AdElementRetryProvider&) = delete;
    AdElementRetryProvider& operator=(const AdElementRetryProvider&) = delete;
    // False at once while a pause runs; otherwise waits 2^min(6, n) seconds (n: this retry's number) and answers
    // true.
    engine::tasks::Task<bool> TryWaitRetryLoading(std::string logTag);
    void ResetRetry() {
        _currentLoadingTriesCount = 0;
        _isRetryAwaitingStarted = false;
    }
    int TriesCount() const { return _currentLoadingTriesCount; }
    static int PauseSeconds(int tryNumber);

private:
    int _currentLoadingTriesCount = 0;
    bool _isRetryAwaitingStarted = false;
    std::shared_ptr<foundation::logging::ILogger> _logger;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class BaseAdElement : public IAdsElement {
public:
    BaseAdElement(std::shared_ptr<foundation::logging::ILogger> logger,
                  std::shared_ptr<IDependedNetworkArbiter> dependedNetworksArbiter,
                  std::shared_ptr<AnalyticsEventIdProvider> analyticsEventIdProvider,
                  std::shared_ptr<AdsStatesService> adsStatesService);
    ~BaseAdElement() override;

    engine::tasks::Task<bool> ShowAsync(AdsShowPayload payload, engine::tasks::CancellationToken token) final;
    engine::tasks::Task<void> Load() final;
    void Show(AdsShowPayload payload) final;
    void PreInit(bool floorEnable, const AdsFloorLogicConfig& config) override { FloorConfig = config; }
    void Hide() override {}
    virtual void Dispose();

    bool IsLoadingStarted() const { return _isLoadingStarted; }
    const AdElementRetryProvider& RetryProvider() const { return _retryProvider; }

protected:
    virtual std::string LogTag() const = 0;
    virtual std::string UnitId() = 0;
    virtual std::string BaseUnitId() = 0;
    // Sets the Loading state; overrides ask the mediation SDK for an ad.
    virtual void InternalLoad();
    virtual void InternalShow() = 0;
    virtual engine::tasks::Task<bool> InternalShowAsync(engine::tasks::CancellationToken token) = 0;

    void OnLoadComplete();
    engine::tasks::Task<void> OnLoadFailed();

    std::shared_ptr<foundation::logging::ILogger> AdsLogger;
    std::shared_ptr<AnalyticsEventIdProvider> EventIdProvider;
    std::shared_ptr<AdsStatesService> StatesService;
    AdsShowPayload Payload;
    std::optional<AdsFloorLogicConfig> FloorConfig;
    // Expires with the element: coroutines check it after each wait.
    std::shared_ptr<bool> Alive = std::make_shared<bool>(true);

private:
    std::shared_ptr<IDependedNetworkArbiter> _dependedNetworksArbiter;
    AdElementRetryProvider _retryProvider;
    bool _isLoadingStarted = false;
    std::optional<engine::tasks::CancellationTokenSource> _cancellationTokenSource;
};

}  // namespace tessaline::services::ads
