/*
 * Asks the backend to delete the player's data, and separately answers whether a server copy
 * exists and clears the local traces. CleanGdprData hands the shared services to the Clean
 * coroutine, which sends the request and reduces each failure it handles to Canceled plus a log
 * entry. It does not touch local data: the caller has to call ClearLocalData itself.
 */
#include "services/backend/consent/consent_cleaner_service.hpp"

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::services::backend::consent {

namespace tasks = engine::tasks;
namespace be = app::ports::backend;

namespace {

constexpr const char* kTag = "[ConsentCleanerService]";

// A free function taking shared pointers by value: they live in the coroutine frame, so the
// request can finish even if the service object is destroyed meanwhile.
tasks::Task<be::GdprStatus> Clean(std::shared_ptr<be::IAuthorizedHttpRequestService> requests,
                                  std::shared_ptr<auth::AuthorizedRequestBuilder> builder,
                                  std::shared_ptr<be::IUserService> user,
                                  std::shared_ptr<foundation::logging::ILogger> logger) {
    // A recipe instead of a finished request: the access token is read each time the lambda runs,
    // so a request built again after a token refresh carries the new token.
    be::BuildRequest build = [builder, user] {
        auth::AuthorizedHttpRequestData data(be::AccessTokenOf(user->Token()));
        nlohmann::ordered_json content = nlohmann::ordered_json::object();
        content["type"] = "delete";
        data.AddRoute(GdprRoute).AddContent(std::move(content)).AddRequestMethod(be::RequestMethod::Post);
        return builder->Build(data);
    };
    be::HttpResponse<nlohmann::json> answer;
    try {
        // An empty token, so the caller has no way to cancel the deletion through this call.
        tasks::CancellationToken none;
        answer = co_await requests->RequestData(std::move(build), none);
    } catch (const std::exception& e) {
        foundation::logging::LogError(logger, "{0} Clean Gdpr data failed with error {1}\n\n Exception message:\n {2}",
                                      kTag, "Unknown", e.what());
        co_return be::GdprStatus::Canceled;
    }
    if (!answer.Ok()) {
        foundation::logging::LogError(logger, "{0} Clean Gdpr data failed with error {1}\n\n Exception message:\n {2}",
                                      kTag, be::ErrorTypeName(answer.Type), answer.ErrorMessage);
        co_return be::GdprStatus::Canceled;
    }
    const nlohmann::json& data = answer.Response ? *answer.Response : nlohmann::json();
    // The order matters: contains must precede the const operator[], which may not be used with a
    // missing key, and the type check must precede get. Only integers 0 to 3 pass the cast below;
    // 4, -1, 2.0 or "2" end as Canceled.
    if (!data.is_object() || !data.contains("gdprStatus") || !data["gdprStatus"].is_number_integer() ||
        data["gdprStatus"].get<int>() < 0 || data["gdprStatus"].get<int>() > 3) {
        foundation::logging::LogError(logger, "{0} Clean Gdpr data failed with error {1}\n\n Exception message:\n {2}",
                                      kTag, "Unknown", "the answer holds no gdprStatus");
        co_return be::GdprStatus::Canceled;
    }
    co_return static_cast<be::GdprStatus>(data["gdprStatus"].get<int>());
}

}  // namespace

ConsentCleanerService::ConsentCleanerService(std::shared_ptr<be::IAuthorizedHttpRequestService> requests,
                                             std::shared_ptr<auth::AuthorizedRequestBuilder> requestBuilder,
                                             std::shared_ptr<be::IUserService> userService,
                                             std::shared_ptr<platform::storage::IKeyValueStore> store,
                                             std::shared_ptr<app::ports::analytics::IInHouseAnalytics> inHouse)
    : _requests(std::move(requests)),
      _requestBuilder(std::move(requestBuilder)),
      _userService(std::move(userService)),
      _store(std::move(store)),
      _inHouse(std::move(inHouse)),
      _logger(foundation::logging::LogManager::GetLogger("ConsentCleanerService")) {}

// Either sign is enough: a current login, or the stored flag being exactly 1. A missing flag reads
// as 0.
bool ConsentCleanerService::HasServerCopy() const {
    return _userService->IsAuthorized() || _store->GetInt(ServerCopyKey, 0) == 1;
}

// Once the flag is gone, HasServerCopy depends on the login state alone.
void ConsentCleanerService::ClearLocalData() {
    _inHouse->ClearEvents();
    _store->DeleteKey(ServerCopyKey);
}

tasks::Task<be::GdprStatus> ConsentCleanerService::CleanGdprData() {
    return Clean(_requests, _requestBuilder, _userService, _logger);
}

}  // namespace tessaline::services::backend::consent
