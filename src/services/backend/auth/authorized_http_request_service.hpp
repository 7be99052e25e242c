#pragma once
// Signed requests for a logged-in user, with one shared token refresh. Not logged in: (Unknown, "Not authorized
// user", "ApiJwtException"), nothing sent. An answer whose envelope says "ApiJwtException" renews the access token
// once and sends the request again once (built anew, so with the new token and a new "ts"). One refresh serves all
// requests: a request that meets the expired token while a refresh runs waits for it, and one whose token was
// already renewed meanwhile is resent without another refresh. A request that starts during a refresh is built
// after it, and not sent when it failed. When the backend refuses the refresh token itself, the token pair is
// dropped and the login watchdog runs again. Main thread.
#include <memory>

#include "app/ports/backend/i_authorized_http_request_service.hpp"
#include "app/ports/backend/i_http_request_service.hpp"
#include "app/ports/backend/i_login_watchdog.hpp"
#include "app/ports/backend/i_user_service.hpp"
#include "engine/di/deps.hpp"
#include "services/backend/auth/authorized_request_builder.hpp"

namespace tessaline::services::backend::auth {

inline constexpr const char* RefreshTokenRoute = "api/secure/refresh-token";

struct ErrorInfo {
    app::ports::backend::ErrorType Type = app::ports::backend::ErrorType::None;
    std::string Code;
    std::string Message;
};

// The envelope's error.code of a WebRequestError body; "" for an empty body or another error type; "Undefined"
// (with the parser's message in `message`) for a body that is not JSON.
std::string DetectErrorCode(const app::ports::backend::HttpResponse<std::string>& response, std::string* message);

class AuthorizedHttpRequestService : public app::ports::backend::IAuthorizedHttpRequestService {
public:
    using Dependencies = engine::di::Deps<app::ports::backend::IHttpRequestService, AuthorizedRequestBuilder,
                                          app::ports::backend::IUserService, app::ports::backend::IUserUpdateService,
                                          app::ports::backend::ILoginWatchdog>;
    AuthorizedHttpRequestService(std::shared_ptr<app::ports::backend::IHttpRequestService> httpRequestService,
                                 std::shared_ptr<AuthorizedRequestBuilder> requestBuilder,
                                 std::shared_ptr<app::ports::backend::IUserService> userService,
                                 std::shared_ptr<app::ports::backend::IUserUpdateService> userUpdateService,
                                 std::shared_ptr<app::ports::backend::ILoginWatchdog> loginWatchdog);

    engine::tasks::Task<app::ports::backend::HttpResponse<nlohmann::json>> RequestData(
        app::ports::backend::BuildRequest buildRequest, engine::tasks::CancellationToken token) override;
    engine::tasks::Task<app::ports::backend::HttpResponse<std::string>> Request(
        app::ports::backend::BuildRequest buildRequest, engine::tasks::CancellationToken token) override;

    // How many refresh requests were sent this run.
    int RefreshCount() const;

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace tessaline::services::backend::auth
