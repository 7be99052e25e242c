#pragma once
// The segmented remote configuration: the local start (defaults, then the cache) and the fetch of the player's
// segment. The fetch is a signed POST on the configuration route with only "ts", 5 seconds and retries after 4
// and 4 seconds unless the caller sets others. A body is checked before anything is applied or cached: one that
// does not pass is a failed fetch (nothing changes). A body that passes is applied while the background gate
// allows, and cached either way; an empty body changes nothing and counts as success. Main thread.
#include <memory>

#include "app/config/remote_segmentation_service.hpp"
#include "app/ports/backend/i_authorized_http_request_service.hpp"
#include "app/ports/backend/i_remote_segmentation_initialization.hpp"
#include "app/ports/backend/i_user_service.hpp"
#include "engine/di/deps.hpp"
#include "services/backend/auth/authorized_request_builder.hpp"
#include "services/backend/backend_settings.hpp"

namespace tessaline::services::backend::remote_config {

class RemoteSegmentationRequestBuilder {
public:
    RemoteSegmentationRequestBuilder(std::shared_ptr<RemoteSegmentationSettings> settings,
                                     std::shared_ptr<app::ports::backend::IUserService> userService);
    auth::AuthorizedHttpRequestData Build(
        const app::ports::backend::RemoteSegmentationConfiguration& configuration) const;

private:
    std::shared_ptr<RemoteSegmentationSettings> _settings;
    std::shared_ptr<app::ports::backend::IUserService> _userService;
    std::shared_ptr<app::ports::backend::IRequestRetryService> _retryService;
};

class RemoteSegmentationInitialization
    : public app::ports::backend::IRemoteSegmentationInitialization<app::config::RemoteSettingsRoot> {
public:
    using Root = app::config::RemoteSettingsRoot;
    using Dependencies =
        engine::di::Deps<app::config::RemoteSegmentationService, app::ports::backend::IAuthorizedHttpRequestService,
                         auth::AuthorizedRequestBuilder, app::ports::backend::IUserService, RemoteSegmentationSettings>;
    RemoteSegmentationInitialization(std::shared_ptr<app::config::RemoteSegmentationService> service,
                                     std::shared_ptr<app::ports::backend::IAuthorizedHttpRequestService> requests,
                                     std::shared_ptr<auth::AuthorizedRequestBuilder> requestBuilder,
                                     std::shared_ptr<app::ports::backend::IUserService> userService,
                                     std::shared_ptr<RemoteSegmentationSettings> settings);

    engine::tasks::Task<void> Initialize(std::shared_ptr<Root> defaults,
                                         std::shared_ptr<app::config::ConfigAdapter<Root>> adapter) override;
    engine::tasks::Task<bool> Fetch(
        std::shared_ptr<app::config::ConfigAdapter<Root>> adapter,
        std::shared_ptr<app::ports::backend::IBackgroundUpdateConfigProvider> backgroundUpdate,
        engine::tasks::CancellationToken cancellation,
        app::ports::backend::RemoteSegmentationConfiguration configuration) override;

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace tessaline::services::backend::remote_config
