// Per-request costs of the backend client: building a signed request (ts, compact JSON, MD5 signature) for a bare
// body and for a batch of 30 analytics events, and reading the answer's envelope.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/time/system_clock.hpp"
#include "services/backend/auth/authorized_request_builder.hpp"

namespace {

using namespace tessaline;
using services::backend::auth::AuthorizedHttpRequestData;
using services::backend::auth::AuthorizedRequestBuilder;

// Nothing here sends a request: the loopback address and the secret only give the builder one
// Production environment to build and sign for. Each benchmark calls this once before its timed
// loop, so the set-up of the configuration stays out of the figures.
std::shared_ptr<AuthorizedRequestBuilder> Builder() {
    auto configuration = std::make_shared<services::backend::AuthorizedRequestBuilderConfiguration>();
    configuration->gameEndPoint = "game";
    configuration->environments.push_back(
        {services::backend::Environment::Production, "http://127.0.0.1:8765", "bench-secret"});
    return std::make_shared<AuthorizedRequestBuilder>(configuration, std::make_shared<platform::time::SystemClock>());
}

void BM_SignBareRequest(benchmark::State& state) {
    auto builder = Builder();
    for (auto _ : state) {
        // The request data is made anew in each iteration, so the figure covers filling it in as
        // well as the builder's work on it.
        AuthorizedHttpRequestData data("access-token-0123456789");
        data.AddRoute("api/configuration").AddContent(nlohmann::ordered_json::object());
        benchmark::DoNotOptimize(builder->Build(data));
    }
}
BENCHMARK(BM_SignBareRequest);

void BM_SignEventBatch(benchmark::State& state) {
    auto builder = Builder();
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (int i = 0; i < 30; ++i) {
        // nlohmann/json turns a braced list of pairs that start with a string into an object, so
        // this appends one object of eight fields. The event_value field is itself JSON text held
        // in a string, so its quotes have to be escaped when the batch is serialised.
        events.push_back({{"bundle_id", "com.quorvel.tessaline"},
                          {"platform", "LinuxPlayer"},
                          {"event_time", "2026-01-01T12:00:00.123456"},
                          {"user_id", "1"},
                          {"appsflyer_id", "0000000000000-0000000"},
                          {"event_name", "g_finish_level"},
                          {"event_value", R"({"level_id":"12","time":"34","session_id":"2"})"},
                          {"app_version", "0.1.0"}});
    }
    for (auto _ : state) {
        AuthorizedHttpRequestData data("access-token-0123456789");
        nlohmann::ordered_json content = nlohmann::ordered_json::object();
        // This copies all 30 events within the timed part; the prepared array must survive for the
        // next iteration, while the content object around it is new and can be moved from below.
        content["events"] = events;
        data.AddRoute("api/event/log").AddContent(std::move(content));
        benchmark::DoNotOptimize(builder->Build(data));
    }
}
BENCHMARK(BM_SignEventBatch);

void BM_ParseEnvelope(benchmark::State& state) {
    const std::string body =
        R"({"data":{"accessToken":"a0123456789abcdef","refreshToken":"r0123456789abcdef","accounts":[{"userId":7}]},)"
        R"("error":null,"sig":"","success":true})";
    for (auto _ : state) {
        // With the last argument false, malformed text yields a discarded value rather than an
        // exception. The body is fixed and well formed, so the lookups below find the token, and
        // the time covers the parse, both lookups and the string's copy.
        nlohmann::json envelope = nlohmann::json::parse(body, nullptr, false);
        benchmark::DoNotOptimize(envelope["data"]["accessToken"].get<std::string>());
    }
}
BENCHMARK(BM_ParseEnvelope);

}  // namespace
