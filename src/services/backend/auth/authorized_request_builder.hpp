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
#include "app/ports/backend/i_authorized_request_builder.hpp"
#include "engine/di/deps.hpp"
#include "platform/time/i_clock.hpp"
#include "services/backend/backend_settings.hpp"

namespace tessaline::services::backend::auth {

using app::ports::backend::AuthorizedHttpRequestData;
using app::ports::backend::HeaderAcceptEncoding;
using app::ports::backend::HeaderApiKey;

class AuthorizedRequestBuilder : public app::ports::backend::IAuthorizedRequestBuilder {
public:
    using Dependencies = engine::di::Deps<AuthorizedRequestBuilderConfiguration, platform::time::IClock>;
    AuthorizedRequestBuilder(std::shared_ptr<AuthorizedRequestBuilderConfiguration> configuration,
                             std::shared_ptr<platform::time::IClock> clock);

    const std::string& ServerUrl() const;
    app::ports::backend::HttpRequest Build(const AuthorizedHttpRequestData& data) const override;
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
