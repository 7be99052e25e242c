#pragma once
// Signed backend requests: URL = server URL + "/" + game end point + "/" + route; headers "X-API-KEY" (the access
// token, empty when none) then "accept-encoding" "gzip"; a POST body {"request_data":J,"sig":S} where J is the
// compact JSON of the content with "ts" (Unix milliseconds as text) first and S the lower-case hex MD5 of the
// environment's secret followed by exactly J; a GET carries no body and ends in "?ts=" and the escaped time stamp.
// The active environment is the first Production entry.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ports/backend/http_records.hpp"
#include "engine/di/deps.hpp"
#include "platform/time/i_clock.hpp"
#include "services/backend/backend_settings.hpp"

namespace tessaline::services::backend::auth {

inline constexpr const char* HeaderApiKey = "X-API-KEY";
inline constexpr const char* HeaderAcceptEncoding = "accept-encoding";

// A request description; Content holds the request's own fields (the builder adds "ts" in front).
struct AuthorizedHttpRequestData {
    static constexpr int InternalTimeoutSeconds = 5;
    explicit AuthorizedHttpRequestData(const std::string& accessToken);

    std::string Route;
    std::optional<nlohmann::ordered_json> Content;
    app::ports::backend::RequestMethod Method = app::ports::backend::RequestMethod::Post;
    app::ports::backend::HeaderList Header;
    int TimeoutSeconds = InternalTimeoutSeconds;
    std::shared_ptr<app::ports::backend::IRequestRetryService> RetryService;

    AuthorizedHttpRequestData& AddRoute(std::string route) {
        Route = std::move(route);
        return *this;
    }
    AuthorizedHttpRequestData& AddContent(nlohmann::ordered_json content) {
        Content = std::move(content);
        return *this;
    }
    AuthorizedHttpRequestData& AddRequestMethod(app::ports::backend::RequestMethod method) {
        Method = method;
        return *this;
    }
    AuthorizedHttpRequestData& AddTimeoutSeconds(int seconds) {
        TimeoutSeconds = seconds;
        return *this;
    }
    AuthorizedHttpRequestData& AddRetryService(std::shared_ptr<app::ports::backend::IRequestRetryService> policy) {
        RetryService = std::move(policy);
        return *this;
    }
};

class AuthorizedRequestBuilder {
public:
    using Dependencies = engine::di::Deps<AuthorizedRequestBuilderConfiguration, platform::time::IClock>;
    AuthorizedRequestBuilder(std::shared_ptr<AuthorizedRequestBuilderConfiguration> configuration,
                             std::shared_ptr<platform::time::IClock> clock);

    const std::string& ServerUrl() const;
    app::ports::backend::HttpRequest Build(const AuthorizedHttpRequestData& data) const;
    // The signed body of the content, with a fresh "ts".
    std::string GetActualContent(nlohmann::ordered_json content) const;
    // The content with "ts" set to now and placed first.
    nlohmann::ordered_json GenerateTs(nlohmann::ordered_json content) const;

    static std::string Sign(const std::string& secret, const std::string& requestData);
    static std::string DumpCompact(const nlohmann::ordered_json& value);

private:
    const EnvironmentConfiguration& Active() const;

    std::shared_ptr<AuthorizedRequestBuilderConfiguration> _configuration;
    std::shared_ptr<platform::time::IClock> _clock;
    mutable std::optional<EnvironmentConfiguration> _active;
};

}  // namespace tessaline::services::backend::auth
