#pragma once
// Start and fetch of the segmented remote settings.
#include <memory>

#include "app/config/remote_segmentation_service.hpp"
#include "app/ports/backend/http_records.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::backend {

// True while a fetched configuration may still replace the live values.
class IBackgroundUpdateConfigProvider {
public:
    virtual ~IBackgroundUpdateConfigProvider() = default;
    virtual bool IsAvailableToUpdateConfig() = 0;
};

// Per-fetch overrides: a time-out of 0 keeps the default of 5 seconds, no policy keeps the default delays.
struct RemoteSegmentationConfiguration {
    int TimeoutSeconds = 0;
    std::shared_ptr<IRequestRetryService> RetryService;
    RemoteSegmentationConfiguration& ConfigureTimeout(int timeoutSeconds) {
        TimeoutSeconds = timeoutSeconds;
        return *this;
    }
    RemoteSegmentationConfiguration& ConfigureRetry(std::shared_ptr<IRequestRetryService> retryService) {
        RetryService = std::move(retryService);
        return *this;
    }
};

template <class TConfig>
class IRemoteSegmentationInitialization {
public:
    virtual ~IRemoteSegmentationInitialization() = default;
    // Adapts and makes `defaults` live, then writes the cached configuration over them.
    virtual engine::tasks::Task<void> Initialize(std::shared_ptr<TConfig> defaults,
                                                 std::shared_ptr<config::ConfigAdapter<TConfig>> adapter) = 0;
    // Fetches the configuration; applies it only while backgroundUpdate allows, caches it either way.
    virtual engine::tasks::Task<bool> Fetch(std::shared_ptr<config::ConfigAdapter<TConfig>> adapter,
                                            std::shared_ptr<IBackgroundUpdateConfigProvider> backgroundUpdate,
                                            engine::tasks::CancellationToken cancellation,
                                            RemoteSegmentationConfiguration configuration) = 0;
};

}  // namespace tessaline::app::ports::backend
