#pragma once
#include <memory>

#include "app/config/remote_segmentation_service.hpp"
#include "app/ports/backend/i_remote_segmentation_initialization.hpp"

namespace tessaline::services::backend {

// Least form over the local remote-settings service: Initialize is the local start (defaults, then the
// cache); Fetch has no server to ask and reports failure.
class LeastRemoteSegmentationInitialization
    : public app::ports::backend::IRemoteSegmentationInitialization<app::config::RemoteSettingsRoot> {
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
                                    std::shared_ptr<app::ports::backend::IBackgroundUpdateConfigProvider>,
                                    engine::tasks::CancellationToken,
                                    app::ports::backend::RemoteSegmentationConfiguration) override {
        co_return false;
    }

private:
    std::shared_ptr<app::config::RemoteSegmentationService> _service;
};

}  // namespace tessaline::services::backend
