/*
 * Turns a route, content and headers into a request ready to send. For a body, Build lets
 * GetActualContent stamp the content with GenerateTs, write it with DumpCompact and sign that
 * text; the order matters, because the signature covers the time stamp.
 */
#include "services/backend/auth/authorized_request_builder.hpp"

#include <algorithm>
#include <cctype>

#include "platform/crypto/digest.hpp"
#include "platform/net/percent_encoding.hpp"

namespace tessaline::services::backend::auth {

namespace be = app::ports::backend;

namespace {

std::string Escape(const std::string& text) { return platform::net::PercentEncode(text); }

}  // namespace

AuthorizedRequestBuilder::AuthorizedRequestBuilder(std::shared_ptr<AuthorizedRequestBuilderConfiguration> configuration,
                                                   std::shared_ptr<platform::time::IClock> clock)
    : _configuration(std::move(configuration)), _clock(std::move(clock)) {}

// Looks the environment up on first use and keeps a copy, so later changes to the configuration
// have no effect. With no Production entry the copy is a default-constructed one. The copy is not
// replaced afterwards, so returned references last as long as the builder.
const EnvironmentConfiguration& AuthorizedRequestBuilder::Active() const {
    if (!_active) {
        auto it = std::find_if(_configuration->environments.begin(), _configuration->environments.end(),
                               [](const auto& e) { return e.environment == Environment::Production; });
        _active = it != _configuration->environments.end() ? *it : EnvironmentConfiguration{};
    }
    return *_active;
}

const std::string& AuthorizedRequestBuilder::ServerUrl() const { return Active().serverUrl; }

std::string AuthorizedRequestBuilder::DumpCompact(const nlohmann::ordered_json& value) {
    // An indent of -1 writes everything on one line, and the replace handler puts a substitute
    // character for invalid UTF-8, where the default would throw.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string AuthorizedRequestBuilder::Sign(const std::string& secret, const std::string& requestData) {
    return platform::crypto::Md5Hex(secret + requestData, platform::crypto::HexCase::Lower);
}

// A "ts" already in the content is dropped: {"a":1,"ts":"5"} at time 1000 becomes
// {"ts":"1000","a":1}. Content that is not an object leaves only the time stamp.
nlohmann::ordered_json AuthorizedRequestBuilder::GenerateTs(nlohmann::ordered_json content) const {
    const auto now = _clock->UtcNow().ToUnixMilliseconds(_clock->LocalZone());
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["ts"] = std::to_string(now);
    if (content.is_object()) {
        for (auto it = content.begin(); it != content.end(); ++it) {
            if (it.key() == "ts") continue;
            out[it.key()] = std::move(it.value());
        }
    }
    return out;
}

std::string AuthorizedRequestBuilder::GetActualContent(nlohmann::ordered_json content) const {
    const std::string requestData = DumpCompact(GenerateTs(std::move(content)));
    // The body is joined as text so that the signed string is sent byte for byte; writing it out a
    // second time could change it and spoil the signature.
    return "{\"request_data\":" + requestData + ",\"sig\":\"" + Sign(Active().secret, requestData) + "\"}";
}

be::HttpRequest AuthorizedRequestBuilder::Build(const AuthorizedHttpRequestData& data) const {
    be::HttpRequest request;
    request.Params.Path = ServerUrl() + "/" + _configuration->gameEndPoint + "/" + data.Route;
    // Without content, a GET gets no time stamp and other methods get no body.
    if (data.Content) {
        if (data.Method == be::RequestMethod::Get) {
            const nlohmann::ordered_json stamped = GenerateTs(*data.Content);
            request.Params.Path += "?ts=" + Escape(stamped["ts"].get<std::string>());
        } else {
            request.Params.Content = GetActualContent(*data.Content);
        }
    }
    request.Params.Timeout = data.TimeoutSeconds;
    request.Params.Method = data.Method;
    request.Params.Header = data.Header;
    request.RetryService = data.RetryService;
    return request;
}

}  // namespace tessaline::services::backend::auth
