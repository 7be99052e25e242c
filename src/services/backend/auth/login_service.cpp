/*
 * Logs the device in and stores what the backend returns. Both Login overloads lead to Send, which
 * gathers the content, has the builder sign it and passes the request to SendLogin. SendLogin
 * checks the answer and publishes tokens and accounts through the user update service; its result
 * is true only after that. Flush takes the tokens and accounts away again.
 */
#include "services/backend/auth/login_service.hpp"

#include <algorithm>
#include <charconv>

#include "engine/core/application.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "platform/os/device_info.hpp"
#include "services/backend/module_log.hpp"

namespace tessaline::services::backend::auth {

namespace tasks = engine::tasks;
namespace be = app::ports::backend;
using foundation::logging::LogError;
using foundation::logging::LogInformation;
using foundation::logging::LogWarning;

namespace {

constexpr const char* kTag = "[LoginService]";

// A token must have at least one character and no control characters, so "ab" passes while an
// empty text or one with a line break does not.
bool Usable(const std::string& token) {
    return !token.empty() &&
           std::none_of(token.begin(), token.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

}  // namespace

// Holds what SendLogin needs after the answer arrives, so a login in flight does not depend on the
// service object. The members kept in the service itself serve only the building of the request.
struct LoginService::State {
    std::shared_ptr<be::IHttpRequestService> http;
    std::shared_ptr<AuthorizedRequestBuilder> builder;
    std::shared_ptr<be::IUserUpdateService> userUpdate;
    std::shared_ptr<LoginSettings> settings;
    std::shared_ptr<platform::storage::IKeyValueStore> store;
    std::shared_ptr<foundation::logging::ILogger> logger;
    std::shared_ptr<foundation::logging::ILogger> verbose;
    bool failing = false;  // the last attempt failed: the next failures are not logged again
};

LoginService::LoginService(std::shared_ptr<be::IHttpRequestService> httpRequestService,
                           std::shared_ptr<AuthorizedRequestBuilder> requestBuilder,
                           std::shared_ptr<be::IUserUpdateService> userUpdateService,
                           std::shared_ptr<InstallationTokenProvider> installationTokenProvider,
                           std::shared_ptr<platform::storage::IKeyValueStore> store,
                           std::shared_ptr<platform::time::IClock> clock,
                           std::shared_ptr<app::device::SystemLanguage> language,
                           std::shared_ptr<LoginSettings> settings)
    : _state(std::make_shared<State>()),
      _installationTokenProvider(std::move(installationTokenProvider)),
      _store(std::move(store)),
      _clock(std::move(clock)),
      _language(std::move(language)) {
    _state->http = std::move(httpRequestService);
    _state->builder = std::move(requestBuilder);
    _state->userUpdate = std::move(userUpdateService);
    _state->settings = std::move(settings);
    _state->store = _store;
    _state->logger = foundation::logging::LogManager::GetLogger("LoginService");
    // Must follow the assignment of settings above: the flag is read through the state, as the
    // parameter has been moved from.
    _state->verbose = ModuleLog("LoginService", _state->settings->verbose);
}

// Returns Unix seconds that stay the same across calls: the first call stores the current time and
// later ones read it back.
std::int64_t LoginService::InstallDate() {
    const std::int64_t now = _clock->UtcNow().ToUnixSeconds(_clock->LocalZone());
    std::string text = _store->GetString(InstallDateKey, "");
    std::int64_t value = 0;
    if (!text.empty()) {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text has to be a number. "1700000000" is returned as it is, while "17x" stops
        // at the "x" and a number too large for 64 bits sets an error; both are overwritten with
        // the current time.
        if (ec == std::errc() && end == text.data() + text.size()) return value;
        LogWarning(_state->logger, "{0} The stored install_date is not a number; now is used", kTag);
    }
    _store->SetString(InstallDateKey, std::to_string(now));
    return now;
}

// Collects the login fields in the order they are sent. It is more than a read: on a first login,
// InstallDate and GetToken write their values to storage.
nlohmann::ordered_json LoginService::BuildContent(const be::LoginInfo& info, const std::string& socialToken) {
    nlohmann::ordered_json c = nlohmann::ordered_json::object();
    const std::int64_t installDate = InstallDate();
    c["installation_token"] = _installationTokenProvider->GetToken();
    // Empty for a login without a social account; the field is sent all the same.
    c["facebook_access_token"] = socialToken;
    c["device_id"] = platform::os::DeviceUniqueIdentifier();
    c["application_id"] = platform::os::ApplicationIdentifier();
    c["appsflyer_id"] = info.ExternalAnalyticsID;
    c["version"] = engine::ApplicationVersion();
    c["language"] = _language->EnglishName();
    c["platform"] = platform::os::PlatformName();
    c["install_date"] = installDate;
    c["is_old"] = !info.IsFirstSession;
    c["campaign"] = info.Campaign;
    c["traffic_type"] = info.TrafficType;
    return c;
}

namespace {

// Sends the login and applies the answer. Nothing about the user is changed unless the access
// token is usable, so a failed attempt leaves an earlier session as it was.
tasks::Task<bool> SendLogin(std::shared_ptr<LoginService::State> s, be::HttpRequest request,
                            tasks::CancellationToken token) {
    be::HttpResponse<nlohmann::json> answer = co_await s->http->RequestJson(std::move(request), token);
    if (answer.Ok()) {
        const nlohmann::json* data = nullptr;
        if (answer.Response && answer.Response->is_object()) {
            auto it = answer.Response->find("data");
            if (it != answer.Response->end() && it->is_object()) data = &*it;
        }
        std::string access, refresh;
        std::vector<be::UserInfo> accounts;
        if (data) {
            auto a = data->find("accessToken");
            auto r = data->find("refreshToken");
            // The type is checked before get, which would throw on a number or null; such a value
            // stays empty and is treated as missing.
            if (a != data->end() && a->is_string()) access = a->get<std::string>();
            if (r != data->end() && r->is_string()) refresh = r->get<std::string>();
            auto list = data->find("accounts");
            // Entries without an integer "userId" are skipped, and a missing list leaves the
            // accounts empty without failing the login.
            if (list != data->end() && list->is_array())
                for (const auto& account : *list)
                    if (account.is_object() && account.contains("userId") && account["userId"].is_number_integer())
                        accounts.push_back(be::UserInfo{account["userId"].get<int>()});
        }
        // The refresh token may be absent but not malformed: "abc" with an empty refresh token is
        // accepted, "abc" with a refresh token that holds a line break is refused.
        if (Usable(access) && (refresh.empty() || Usable(refresh))) {
            s->userUpdate->UpdateToken(be::TokenPair::CreateTokenPair(std::move(access), std::move(refresh)));
            s->userUpdate->UpdateAccounts(std::move(accounts));
            // Comes after the tokens and accounts, so code that reacts to the authorization finds
            // both in place.
            s->userUpdate->SetAuthorized();
            // The backend now holds this device's data (delete my data must reach it).
            s->store->SetInt("backend_account_known", 1);
            s->failing = false;
            LogInformation(s->verbose, "{0} Authorization success. Token updated", kTag);
            co_return true;
        }
        // An answer that arrived well but has no usable token joins the failure path below and is
        // logged as Unknown with its own status.
        answer.Type = be::ErrorType::Unknown;
        answer.ErrorMessage = "the answer holds no usable access token";
    }
    // Only the first failure of a row is logged, since the login may be repeated many times; a
    // success resets the flag.
    if (!s->failing)
        LogError(s->logger, "{0} Authorization failed with error {1} (status {2}); retries are not logged", kTag,
                 be::ErrorTypeName(answer.Type), answer.StatusCode);
    s->failing = true;
    co_return false;
}

}  // namespace

// Not a coroutine: the content is gathered and signed before the task is returned, so storage
// writes happen during the call itself.
tasks::Task<bool> LoginService::Send(be::LoginInfo info, std::string socialToken, tasks::CancellationToken token,
                                     be::LoginConfiguration configuration) {
    // The access token is empty, because a login is what obtains one.
    AuthorizedHttpRequestData data("");
    // The social token alone decides the route; an empty one means the plain login.
    data.AddRoute(socialToken.empty() ? _state->settings->route : _state->settings->routeSocial)
        .AddContent(BuildContent(info, socialToken));
    // An unset retry service or a timeout of 0 leaves the defaults of the request data in force.
    if (configuration.RetryService) data.AddRetryService(configuration.RetryService);
    if (configuration.TimeoutSeconds != 0) data.AddTimeoutSeconds(configuration.TimeoutSeconds);
    return SendLogin(_state, _state->builder->Build(data), std::move(token));
}

tasks::Task<bool> LoginService::Login(be::LoginInfo loginInfo, tasks::CancellationToken token,
                                      be::LoginConfiguration configuration) {
    LogInformation(_state->verbose, "{0} Login", kTag);
    return Send(std::move(loginInfo), "", std::move(token), std::move(configuration));
}

tasks::Task<bool> LoginService::Login(SocialLoginInfo loginInfo, tasks::CancellationToken token,
                                      be::LoginConfiguration configuration) {
    LogInformation(_state->verbose, "{0} Social login", kTag);
    // Copied in a statement of its own before loginInfo is moved. Within the call below the order
    // of the arguments is not fixed, so the token could be read after the move.
    std::string social = loginInfo.SocialToken;
    return Send(std::move(loginInfo), std::move(social), std::move(token), std::move(configuration));
}

// Clears the session on the device only and sends nothing. The stored install date and the
// "backend_account_known" mark stay.
void LoginService::Flush() {
    LogInformation(_state->verbose, "{0} Flush token", kTag);
    _state->userUpdate->UpdateToken(nullptr);
    _state->userUpdate->UpdateAccounts({});
}

}  // namespace tessaline::services::backend::auth
