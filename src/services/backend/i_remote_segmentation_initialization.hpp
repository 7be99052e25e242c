#pragma once
// Start and fetch of the segmented remote settings.
#include <memory>

#include "app/config/remote_segmentation_service.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::services::backend {

// True while a fetched configuration may still replace the live values.
class IBackgroundUpdateConfigProvider {
public:
    virtual ~IBackgroundUpdateConfigProvider() = default;
    virtual bool IsAvailableToUpdateConfig() = 0;
};

struct RemoteSegmentationConfiguration {
    int TimeoutSeconds = 0;
    RemoteSegmentationConfiguration& ConfigureTimeout(int timeoutSeconds) {
        TimeoutSeconds = timeoutSeconds;
        return *this;
    }
};

template <class TConfig>
class IRemoteSegmentationInitialization {
public:
    virtual ~IRemoteSegmentationInitialization() = default;
    // Adapts and makes `defaults` live, then writes the cached configuration over them.
    virtual engine::tasks::Task<void> Initialize(std::shared_ptr<TConfig> defaults,
                                                 std::shared_ptr<app::config::ConfigAdapter<TConfig>> adapter) = 0;
    // Fetches the configuration; applies it only while backgroundUpdate allows, caches it either way.
    virtual engine::tasks::Task<bool> Fetch(std::shared_ptr<app::config::ConfigAdapter<TConfig>> adapter,
                                            std::shared_ptr<IBackgroundUpdateConfigProvider> backgroundUpdate,
                                            engine::tasks::CancellationToken cancellation,
                                            RemoteSegmentationConfiguration configuration) = 0;
};

// Least form over the local remote-settings service: Initialize is the local start (defaults, then the cache);
// Fetch has no server to ask and reports failure.
class LeastRemoteSegmentationInitialization
    : public IRemoteSegmentationInitialization<app::config::RemoteSettingsRoot> {
public:
    using Root = app::config::RemoteSettingsRoot;
    explicit LeastRemoteSegmentationInitialization(std::shared_ptr<app::config::RemoteSegmentationService> service)
        : _service(std::move(service)) {}
    engine::tasks::Task<void> Initialize(std::shared_ptr<Root> defaults,
                                         std::shared_ptr<app::config::ConfigAdapter<Root>> adapter) override {
        _service->Initialize(std::move(defaults), *adapter);
        co_return;
    }
    engine::tasks::Task<bool> Fetch(std::shared_ptr<app::config::ConfigAdapter<Root>>,
                                    std::shared_ptr<IBackgroundUpdateConfigProvider>,
                                    engine::tasks::CancellationToken, RemoteSegmentationConfiguration) override {
        co_return false;
    }

private:
    std::shared_ptr<app::config::RemoteSegmentationService> _service;
};

}  // namespace tessaline::services::backend
