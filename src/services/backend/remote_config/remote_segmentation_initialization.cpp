/*
 * Starts the segmented remote settings and fetches the player's segment. Initialize hands the
 * defaults to the config service; Fetch sends a request and passes the answer's body to that same
 * service. The request is put together in two steps: the request builder fills in token, route,
 * timeout and retries, then the authorized builder turns that into what is sent. The collaborators
 * sit in one shared State, so a fetch in flight does not need the object that began it.
 */
#include "services/backend/remote_config/remote_segmentation_initialization.hpp"

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "services/backend/module_log.hpp"

namespace tessaline::services::backend::remote_config {

namespace tasks = engine::tasks;
namespace be = app::ports::backend;
using foundation::logging::LogInformation;
using foundation::logging::LogWarning;

namespace {
constexpr const char* kTag = "[RemoteSegmentationService]";
}

RemoteSegmentationRequestBuilder::RemoteSegmentationRequestBuilder(std::shared_ptr<RemoteSegmentationSettings> settings,
                                                                   std::shared_ptr<be::IUserService> userService)
    : _settings(std::move(settings)),
      _userService(std::move(userService)),
      _retryService(std::make_shared<be::RequestRetryService>(std::vector<int>{4000, 4000})) {}

auth::AuthorizedHttpRequestData RemoteSegmentationRequestBuilder::Build(
    const be::RemoteSegmentationConfiguration& configuration) const {
    // The token is read on each Build, not kept from construction, so a request built later
    // carries the token the user service holds by then.
    auth::AuthorizedHttpRequestData data(be::AccessTokenOf(_userService->Token()));
    data.AddRoute(_settings->configRoute)
        .AddContent(nlohmann::ordered_json::object())
        .AddRequestMethod(be::RequestMethod::Post)
        .AddTimeoutSeconds(5)
        .AddRetryService(_retryService);
    // These must come after the defaults to override them. A timeout of 0 means "not set": 0
    // leaves 5 seconds, 12 gives 12.
    if (configuration.RetryService) data.AddRetryService(configuration.RetryService);
    if (configuration.TimeoutSeconds != 0) data.AddTimeoutSeconds(configuration.TimeoutSeconds);
    return data;
}

struct RemoteSegmentationInitialization::State {
    std::shared_ptr<app::config::RemoteSegmentationService> service;
    std::shared_ptr<be::IAuthorizedHttpRequestService> requests;
    std::shared_ptr<auth::AuthorizedRequestBuilder> builder;
    std::shared_ptr<RemoteSegmentationRequestBuilder> requestBuilder;
    std::shared_ptr<foundation::logging::ILogger> logger;
    std::shared_ptr<foundation::logging::ILogger> errors;
};

RemoteSegmentationInitialization::RemoteSegmentationInitialization(
    std::shared_ptr<app::config::RemoteSegmentationService> service,
    std::shared_ptr<be::IAuthorizedHttpRequestService> requests,
    std::shared_ptr<auth::AuthorizedRequestBuilder> requestBuilder, std::shared_ptr<be::IUserService> userService,
    std::shared_ptr<RemoteSegmentationSettings> settings)
    : _state(std::make_shared<State>()) {
    _state->service = std::move(service);
    _state->requests = std::move(requests);
    _state->builder = std::move(requestBuilder);
    // Reads settings before the move below, which leaves the pointer null.
    _state->logger = ModuleLog("RemoteSegmentationService", settings->verbose);
    _state->errors = foundation::logging::LogManager::GetLogger("RemoteSegmentationService");
    _state->requestBuilder =
        std::make_shared<RemoteSegmentationRequestBuilder>(std::move(settings), std::move(userService));
}

tasks::Task<void> RemoteSegmentationInitialization::Initialize(
    std::shared_ptr<Root> defaults, std::shared_ptr<app::config::ConfigAdapter<Root>> adapter) {
    _state->service->Initialize(std::move(defaults), *adapter);
    co_return;
}

namespace {

// A free coroutine with its parameters taken by value: the coroutine frame owns the state, adapter
// and gate across the await.
tasks::Task<bool> RunFetch(std::shared_ptr<RemoteSegmentationInitialization::State> s,
                           std::shared_ptr<app::config::ConfigAdapter<app::config::RemoteSettingsRoot>> adapter,
                           std::shared_ptr<be::IBackgroundUpdateConfigProvider> gate, tasks::CancellationToken token,
                           be::RemoteSegmentationConfiguration configuration) {
    LogInformation(s->logger, "{0} Fetch", kTag);
    auto builder = s->builder;
    auto requestBuilder = s->requestBuilder;
    // The request is built when the request service calls this, not here. The captures are copies,
    // so the callable stays valid wherever it is kept.
    be::BuildRequest build = [builder, requestBuilder, configuration] {
        return builder->Build(requestBuilder->Build(configuration));
    };
    be::HttpResponse<std::string> answer = co_await s->requests->Request(std::move(build), token);
    if (!answer.Ok()) {
        LogWarning(s->logger, "{0} Fetch un successful. Error type : {1}", kTag, be::ErrorTypeName(answer.Type));
        co_return false;
    }
    LogInformation(s->logger, "{0} Fetch success", kTag);
    LogInformation(s->logger, "{0} Deserialize config", kTag);
    // A successful answer may carry no body at all; it is treated like an empty one, before the
    // gate is asked or the service touched.
    const std::string body = answer.Response ? *answer.Response : std::string();
    if (body.empty()) {
        LogInformation(s->logger, "{0} Empty config from server", kTag);
        co_return true;
    }
    // Asked after the await, so the gate's state at the body's arrival counts, not the state when
    // the fetch began. False still lets the body go on to be checked and cached.
    const bool apply = gate->IsAvailableToUpdateConfig();
    std::string error;
    LogInformation(s->logger, "{0} Save and cache config", kTag);
    // Only a refusal that comes with an error text fails the fetch; false with an empty text still
    // ends as success.
    if (!s->service->AcceptFetchedBody(body, *adapter, apply, &error) && !error.empty()) {
        LogWarning(s->errors, "{0} Fetched configuration refused: {1}", kTag, error);
        co_return false;
    }
    co_return true;
}

}  // namespace

// Not a coroutine itself: it copies the state pointer into RunFetch and returns that task, so
// "this" is not used afterwards.
tasks::Task<bool> RemoteSegmentationInitialization::Fetch(std::shared_ptr<app::config::ConfigAdapter<Root>> adapter,
                                                          std::shared_ptr<be::IBackgroundUpdateConfigProvider> gate,
                                                          tasks::CancellationToken cancellation,
                                                          be::RemoteSegmentationConfiguration configuration) {
    return RunFetch(_state, std::move(adapter), std::move(gate), std::move(cancellation), std::move(configuration));
}

}  // namespace tessaline::services::backend::remote_config
