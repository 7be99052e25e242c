// The request layer and both senders against the local backend over real HTTP on 127.0.0.1.
#include <gtest/gtest.h>

#include "backend_test_support.hpp"
#include "foundation/logging/log_manager.hpp"
#include "services/backend/http/android_http_service.hpp"
#include "services/backend/http/http_service.hpp"
#include "services/backend/http/http_utility.hpp"
#include "services/backend/http/logger_http_service_decorator.hpp"
#include "foundation/logging/recording_logger.hpp"

namespace tessaline::services::backend {
namespace {

namespace be = app::ports::backend;
using namespace testing;
using tools::local_backend::Fault;
using tools::local_backend::LocalBackend;

// The retry number indexes the delay list: 0 gives 3000 and 1 gives 10000. Number 2 is past the
// end, so the answer is false and the delay is set back to 0.
TEST(RequestRetryService, ListPolicyAndDelayQuery) {
    be::RequestRetryService policy({3000, 10000});
    int delay = -1;
    EXPECT_TRUE(policy.RetryAvailable(0, delay));
    EXPECT_EQ(delay, 3000);
    EXPECT_TRUE(policy.RetryAvailable(1, delay));
    EXPECT_EQ(delay, 10000);
    EXPECT_FALSE(policy.RetryAvailable(2, delay));
    EXPECT_EQ(delay, 0);

    // Reading the delay list is a query only: no retry is reported started.
    struct Counting : be::RequestRetryService {
        using RequestRetryService::RequestRetryService;
        int started = 0;
        void OnRetryStarted(int, int) override { ++started; }
    };
    // The request goes through GetRetries with a policy that counts started retries. The count
    // must stay 0, as a caller reading the delays has not retried anything yet.
    be::HttpRequest request;
    auto counting = std::make_shared<Counting>(std::vector<int>{20, 40});
    request.RetryService = counting;
    EXPECT_EQ(http::GetRetries(request), (std::vector<int>{20, 40}));
    EXPECT_EQ(counting->started, 0);
    request.RetryService = std::make_shared<be::RequestRetryService>(std::vector<int>{});
    EXPECT_TRUE(http::GetRetries(request).empty());
}

TEST(CombineHeaders, JoinsKeysAndValuesSkippingEmptyKeys) {
    // An empty value still takes its place, which gives the two commas in a row; dropping it would
    // shift the later keys and values against each other.
    EXPECT_EQ(http::CombineHeaders({{"X-API-KEY", ""}, {"accept-encoding", "gzip"}}),
              "X-API-KEY,,accept-encoding,gzip");
    // A pair with an empty key is left out together with its value, so "lost" doesn't appear.
    EXPECT_EQ(http::CombineHeaders({{"", "lost"}, {"a", "1"}}), "a,1");
    EXPECT_EQ(http::CombineHeaders({}), "");
}

// Covers the camel case and the snake case spelling of token keys. Other values stay readable and
// the text stays valid JSON.
TEST(RedactForLog, HidesTokenValues) {
    const std::string text = R"({"accessToken":"abcdef","refresh_token":"xyz","other":"kept"})";
    EXPECT_EQ(http::RedactForLog(text), R"({"accessToken":"***","refresh_token":"***","other":"kept"})");
}

// The verbose wrapper logs both sides of an exchange with the tokens masked and changes nothing it passes on.
TEST(LoggerHttpServiceDecorator, LogsExchangesWithoutCredentials) {
    // Gives fixed answers without a network: a success that contains a token for RequestJson, and
    // a failure for Request. One run thus shows both forms of the response log.
    struct Inner : be::IHttpRequestService {
        engine::tasks::Task<be::HttpResponse<nlohmann::json>> RequestJson(be::HttpRequest,
                                                                          engine::tasks::CancellationToken) override {
            co_return be::HttpResponse<nlohmann::json>(nlohmann::json{{"accessToken", "secret-a"}, {"id", 7}},
                                                       be::ErrorType::None, "", "200");
        }
        engine::tasks::Task<be::HttpResponse<std::string>> Request(be::HttpRequest,
                                                                   engine::tasks::CancellationToken) override {
            co_return be::HttpResponse<std::string>(std::nullopt, be::ErrorType::WebRequestError, "refused", "");
        }
    };
    tessaline::testing::EngineDriver driver;
    auto logger = std::make_shared<foundation::logging::testing::RecordingLogger>();
    http::LoggerHttpServiceDecorator decorator(std::make_shared<Inner>(), logger);
    be::HttpRequest request;
    // Nothing is sent to this address, since the inner service answers by itself; it only has to
    // reappear in the log lines.
    request.Params.Path = "http://127.0.0.1:1/game/api/secure/login/refresh";
    request.Params.Content = R"({"request_data":{"ts":"1","refresh_token":"secret-r"},"sig":"ab"})";

    const auto typed = AwaitReal(driver, decorator.RequestJson(request, {}));
    ASSERT_TRUE(typed.Response);
    // The masking applies to the log alone, so the caller must still get the real token.
    EXPECT_EQ((*typed.Response)["accessToken"], "secret-a");
    const auto raw = AwaitReal(driver, decorator.Request(request, {}));
    EXPECT_EQ(raw.Type, be::ErrorType::WebRequestError);

    const auto texts = logger->Texts();
    // The number in brackets ties the lines of one exchange together and goes up with each
    // request, whichever of the two methods was called. The failed exchange ends in a single error
    // line in place of the response pair.
    const std::vector<std::string> expected{
        "[0] Request Post : http://127.0.0.1:1/game/api/secure/login/refresh",
        R"([0] With data : {"request_data":{"ts":"1","refresh_token":"***"},"sig":"ab"})",
        "[0] Response Post : http://127.0.0.1:1/game/api/secure/login/refresh",
        R"([0] Response data {"accessToken":"***","id":7})",
        "[1] Request Post : http://127.0.0.1:1/game/api/secure/login/refresh",
        R"([1] With data : {"request_data":{"ts":"1","refresh_token":"***"},"sig":"ab"})",
        "[1] Response error : code WebRequestError with message refused"};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(logger->Entries().back().level, foundation::logging::LogLevel::Error);
}

// Picks the implementation under test: Engine stands for HttpService and Native for
// AndroidHttpService.
enum class Sender { Engine, Native };

// Runs each test of this suite once per sender, so both are held to the same behavior on retries,
// time-outs, refusals and error values.
class Senders : public ::testing::TestWithParam<Sender> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        if (GetParam() == Sender::Engine)
            sender = std::make_shared<http::HttpService>();
        else
            sender = std::make_shared<http::AndroidHttpService>(
                false, foundation::logging::LogManager::GetLogger("AndroidHttpLogger"));
    }

    // Builds an unsigned GET for the health route. The number of delays is the number of retries
    // allowed: two delays mean at most three requests, an empty list means one.
    be::HttpRequest Health(std::vector<int> delays, int timeout = 2) {
        be::HttpRequest r;
        r.Params.Path = server.Url() + "/game/api/health?ts=1";
        r.Params.Method = be::RequestMethod::Get;
        r.Params.Timeout = timeout;
        r.Params.Header = {{"X-API-KEY", ""}, {"accept-encoding", "gzip"}};
        r.RetryService = std::make_shared<be::RequestRetryService>(std::move(delays));
        return r;
    }

    // Waits for the raw answer. Failures come back as values in the response, so the tests look at
    // Type and don't catch exceptions.
    be::HttpResponse<std::string> Send(be::HttpRequest r) {
        return AwaitReal(driver, sender->Request(std::move(r), {}));
    }

    tessaline::testing::EngineDriver driver;
    LocalBackend server{TestServerOptions()};
    std::shared_ptr<be::IHttpRequestService> sender;
};

TEST_P(Senders, RetriesServerErrorsThenSucceeds) {
    // Two faults against two delays: the first request gets 500, the second 503, and the last one
    // allowed succeeds.
    server.PushFault("api/health", Fault{500});
    server.PushFault("api/health", Fault{503});
    auto answer = Send(Health({20, 40}));
    EXPECT_EQ(answer.Type, be::ErrorType::None) << answer.ErrorMessage;
    EXPECT_EQ(server.JournalOf("api/health").size(), 3u);
    ASSERT_TRUE(answer.Response);
    EXPECT_NE(answer.Response->find("\"success\":true"), std::string::npos);
}

TEST_P(Senders, LastFailureCarriesItsBodyAndStatus) {
    // The bodies are numbered to show which attempt is reported. Two delays allow three requests,
    // which use up third-0 to third-2, and the answer must carry the last of them.
    for (int i = 0; i < 3; ++i) server.PushFault("api/health", Fault{500, "third-" + std::to_string(i)});
    auto answer = Send(Health({20, 40}));
    EXPECT_EQ(answer.Type, be::ErrorType::WebRequestError);
    EXPECT_EQ(answer.ErrorMessage, "third-2");
    EXPECT_EQ(answer.ErrorCode, "500");
    EXPECT_EQ(server.JournalOf("api/health").size(), 3u);
}

TEST_P(Senders, ClientErrorsAreFinalAtOnce) {
    struct Case {
        int status;
    };
    for (Case c : {Case{404}, Case{401}, Case{400}}) {
        // The journal grows across the cases, so the count is taken before each one; a retried 404
        // would show up as more than one new entry.
        const auto before = server.JournalOf("api/health").size();
        server.PushFault("api/health", Fault{c.status, "body-" + std::to_string(c.status)});
        auto answer = Send(Health({20, 40}));
        EXPECT_EQ(answer.Type, be::ErrorType::WebRequestError) << c.status;
        EXPECT_EQ(answer.ErrorMessage, "body-" + std::to_string(c.status));
        EXPECT_EQ(answer.ErrorCode, std::to_string(c.status));
        EXPECT_EQ(server.JournalOf("api/health").size(), before + 1) << "not retried: " << c.status;
    }
}

// 429 is the exception among the 4xx codes: with one delay the request is sent again, and the
// second answer is the normal one.
TEST_P(Senders, RateLimitIsRetried) {
    server.PushFault("api/health", Fault{429});
    auto answer = Send(Health({20}));
    EXPECT_EQ(answer.Type, be::ErrorType::None);
    EXPECT_EQ(server.JournalOf("api/health").size(), 2u);
}

TEST_P(Senders, RefusedConnectionIsAnErrorWithoutCode) {
    be::HttpRequest r = Health({20});
    // Expects nothing to listen on port 9. No HTTP answer exists in that case, so there is no
    // status to report and the error code stays empty.
    r.Params.Path = "http://127.0.0.1:9/game/api/health?ts=1";
    auto answer = Send(std::move(r));
    EXPECT_EQ(answer.Type, be::ErrorType::WebRequestError);
    EXPECT_EQ(answer.ErrorCode, "");
}

TEST_P(Senders, BlackHoleEndsAtTheTimeOut) {
    // The fourth field makes the server accept the request and leave it without an answer, so the
    // sender's own time-out has to end it.
    server.PushFault("api/health", Fault{0, "", 0, true});
    const auto start = std::chrono::steady_clock::now();
    auto answer = Send(Health({}, 1));
    EXPECT_NE(answer.Type, be::ErrorType::None);
    // The time-out is one second and no retry is allowed; the wide limit of ten leaves room for
    // slow machines.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// Both requests are turned down before anything is sent, which gives Unknown and not
// WebRequestError. The carriage return and line feed in the second would otherwise start a header
// line of their own.
TEST_P(Senders, PlainHttpOnlyToLoopbackAndNoControlCharactersInHeaders) {
    be::HttpRequest remote = Health({20});
    remote.Params.Path = "http://example.invalid/game/api/health";
    EXPECT_EQ(Send(std::move(remote)).Type, be::ErrorType::Unknown);
    be::HttpRequest injected = Health({20});
    injected.Params.Header = {{"X-API-KEY", "abc\r\nX-Evil: 1"}};
    EXPECT_EQ(Send(std::move(injected)).Type, be::ErrorType::Unknown);
    // Speaks for the second request, whose address is the local server; the first names another
    // host and would not appear in this journal.
    EXPECT_TRUE(server.JournalOf("api/health").empty());
}

TEST_P(Senders, TypedAnswerParsesOrFailsAsAValue) {
    auto ok = AwaitReal(driver, sender->RequestJson(Health({}), {}));
    ASSERT_EQ(ok.Type, be::ErrorType::None);
    EXPECT_TRUE((*ok.Response)["success"].get<bool>());
    // Answers with something that isn't JSON. The failed parse must come back as an Unknown error
    // and must not throw out of the task.
    server.PushFault("api/health", Fault{0, "", 0, false, true});
    auto garbage = AwaitReal(driver, sender->RequestJson(Health({}), {}));
    EXPECT_EQ(garbage.Type, be::ErrorType::Unknown);
}

// The last argument turns the enum value into the end of the test name, so a failure shows which
// sender it belongs to.
INSTANTIATE_TEST_SUITE_P(Both, Senders, ::testing::Values(Sender::Engine, Sender::Native),
                         [](const auto& info) { return info.param == Sender::Engine ? "Engine" : "Native"; });

TEST(EngineSender, GzipAnswerIsDecoded) {
    tessaline::testing::EngineDriver driver;
    auto options = TestServerOptions();
    // Makes the server compress its answers, so finding readable text in the body below proves
    // that the sender has unpacked it.
    options.compressResponses = true;
    LocalBackend server(options);
    ASSERT_TRUE(server.Start());
    http::HttpService sender;
    be::HttpRequest r;
    r.Params.Path = server.Url() + "/game/api/health?ts=1";
    r.Params.Method = be::RequestMethod::Get;
    r.Params.Header = {{"accept-encoding", "gzip"}};
    auto answer = AwaitReal(driver, sender.Request(r, {}));
    ASSERT_EQ(answer.Type, be::ErrorType::None);
    // Position 0 means that the header value starts with gzip; anything the sender adds after it
    // is accepted.
    EXPECT_EQ(server.JournalOf("api/health").at(0).headers.at("accept-encoding").find("gzip"), 0u);
    EXPECT_NE(answer.Response->find("\"success\":true"), std::string::npos);
}

TEST(EngineSender, CancellationDuringARetryWaitIsAValue) {
    tessaline::testing::EngineDriver driver;
    LocalBackend server(TestServerOptions());
    ASSERT_TRUE(server.Start());
    // Each attempt fails, so after the first answer the sender goes into its retry wait.
    server.SetStandingFault("api/health", Fault{500});
    http::HttpService sender;
    be::HttpRequest r;
    r.Params.Path = server.Url() + "/game/api/health?ts=1";
    r.Params.Method = be::RequestMethod::Get;
    // A wait of 60 seconds is longer than the 20 that AwaitReal allows, so the test can pass only
    // if the cancellation cuts the wait short.
    r.RetryService = std::make_shared<be::RequestRetryService>(std::vector<int>{60000});
    engine::tasks::CancellationTokenSource cancel;
    auto running = sender.Request(r, cancel.Token());
    // Cancels only after the first request has been recorded, so the cancellation meets a running
    // exchange and not one that hasn't begun.
    ASSERT_TRUE(RunUntilReal(driver, [&] { return server.JournalOf("api/health").size() == 1; }));
    cancel.Cancel();
    auto answer = AwaitReal(driver, running);
    // Cancellation arrives as an error type in the answer, not as an exception, and the journal
    // still holds one entry because no retry followed.
    EXPECT_EQ(answer.Type, be::ErrorType::RequestCanceled);
    EXPECT_EQ(server.JournalOf("api/health").size(), 1u);
}

}  // namespace
}  // namespace tessaline::services::backend
