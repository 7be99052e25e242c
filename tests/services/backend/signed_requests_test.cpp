// Signed requests and the shared token refresh, against the local backend over real HTTP on 127.0.0.1.
#include <gtest/gtest.h>

#include "backend_test_support.hpp"
#include "foundation/logging/log_manager.hpp"
#include "platform/crypto/digest.hpp"
#include "platform/time/manual_clock.hpp"
#include "services/backend/auth/authorized_http_request_service.hpp"
#include "services/backend/auth/user_service.hpp"
#include "services/backend/http/android_http_service.hpp"
#include "services/backend/http/http_service.hpp"
#include "services/backend/http/http_utility.hpp"

namespace tessaline::services::backend {
namespace {

namespace be = app::ports::backend;
using namespace testing;
using auth::AuthorizedHttpRequestData;
using tools::local_backend::Fault;
using tools::local_backend::LocalBackend;

TEST(AuthorizedRequestBuilder, SignedBodyAndGetForm) {
    // A clock that stands still makes the timestamp known, and with it the exact body and
    // signature.
    auto clock = std::make_shared<platform::time::ManualClock>();
    clock->SetNow(platform::time::DateTime::FromUnixMilliseconds(1700000000123));
    auth::AuthorizedRequestBuilder builder(TestBuilderConfiguration("http://127.0.0.1:8765"), clock);

    AuthorizedHttpRequestData post("token");
    // The ordered type keeps members as they were added. The signature covers the text, so another
    // order would give another signature.
    nlohmann::ordered_json content = nlohmann::ordered_json::object();
    content["type"] = "delete";
    content["note"] = "";
    post.AddRoute("api/gdpr/create").AddContent(content);
    const be::HttpRequest request = builder.Build(post);
    EXPECT_EQ(request.Params.Path, "http://127.0.0.1:8765/game/api/gdpr/create");
    // The timestamp is put before the content's own members, and the empty note is sent, not left
    // out.
    const std::string data = R"({"ts":"1700000000123","type":"delete","note":""})";
    // The signature is the MD5 of the secret followed by the data text. The same text stands in
    // the body unchanged, because the server could not confirm a signature over data that was
    // formatted differently.
    EXPECT_EQ(request.Params.Content, "{\"request_data\":" + data + ",\"sig\":\"" +
                                          platform::crypto::Md5Hex(std::string(kTestSecret) + data) + "\"}");
    ASSERT_EQ(request.Params.Header.size(), 2u);
    EXPECT_EQ(request.Params.Header[0].Key, "X-API-KEY");
    EXPECT_EQ(request.Params.Header[0].Value, "token");
    EXPECT_EQ(request.Params.Header[1].Key, "accept-encoding");
    EXPECT_EQ(request.Params.Header[1].Value, "gzip");
    EXPECT_EQ(request.Params.Timeout, 5);
    // These waits are the defaults for data without a retry service of its own; Configuration()
    // below replaces them with an empty list.
    EXPECT_EQ(http::GetRetries(request), (std::vector<int>{3000, 10000}));

    // For a GET the timestamp moves into the query and there is neither a body nor a signature.
    // The empty token is allowed here.
    AuthorizedHttpRequestData get("");
    get.AddRoute("api/health").AddContent(nlohmann::ordered_json::object()).AddRequestMethod(be::RequestMethod::Get);
    const be::HttpRequest health = builder.Build(get);
    EXPECT_EQ(health.Params.Path, "http://127.0.0.1:8765/game/api/health?ts=1700000000123");
    EXPECT_TRUE(health.Params.Content.empty());

    // Adding no content differs from adding an empty object: without content the body stays empty,
    // while an empty object sent by POST still gets a timestamp and a signature.
    AuthorizedHttpRequestData bare("");
    bare.AddRoute("api/x");
    EXPECT_TRUE(builder.Build(bare).Params.Content.empty());
}

// A device login, built by hand as the login service sends it.
nlohmann::ordered_json LoginContent(const std::string& installation) {
    nlohmann::ordered_json c = nlohmann::ordered_json::object();
    c["installation_token"] = installation;
    c["facebook_access_token"] = "";
    c["device_id"] = "device";
    c["application_id"] = "com.quorvel.tessaline";
    c["appsflyer_id"] = "af";
    c["version"] = "1.0";
    c["language"] = "English";
    c["platform"] = "Android";
    c["install_date"] = 1700000000;
    c["is_old"] = false;
    c["campaign"] = "";
    c["traffic_type"] = "";
    return c;
}

// Counts the calls and starts no login, so a test can check that the service asked for one and the
// user's state stays as the service left it.
class RecordingWatchdog : public be::ILoginWatchdog {
public:
    void Run(be::LoginInfo) override { ++runs; }
    void RunAgain() override { ++again; }
    int runs = 0;
    int again = 0;
};

// The sender is the plain HTTP layer, and the service around it adds the login check and the token
// refresh. Service, LogIn() and Configuration() share one user, so a token stored by one is seen
// by the others.
class SignedRequests : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        builder = TestBuilder(server.Url());
        service = std::make_shared<auth::AuthorizedHttpRequestService>(sender, builder, user, user, watchdog);
    }

    // Uses the sender directly, since the service sends nothing for a user without a token.
    void LogIn() {
        AuthorizedHttpRequestData data("");
        data.AddRoute("api/secure/login/device").AddContent(LoginContent("install-1"));
        auto answer = AwaitReal(driver, sender->RequestJson(builder->Build(data), {}));
        ASSERT_EQ(answer.Type, be::ErrorType::None) << answer.ErrorMessage;
        const auto& d = (*answer.Response)["data"];
        user->UpdateToken(be::TokenPair::CreateTokenPair(d["accessToken"], d["refreshToken"]));
    }

    // Returns a function and not a finished request, because the service builds again after a
    // refresh. The token is read inside the function, so the second build carries the new one; a
    // finished request would repeat the expired token and its old timestamp.
    be::BuildRequest Configuration() {
        auto b = builder;
        auto u = user;
        return [b, u] {
            AuthorizedHttpRequestData data(be::AccessTokenOf(u->Token()));
            data.AddRoute("api/configuration").AddContent(nlohmann::ordered_json::object());
            // With no retries the HTTP layer sends each build once, so the exact call counts in
            // the tests below come from the service alone.
            data.AddRetryService(std::make_shared<be::RequestRetryService>(std::vector<int>{}));
            return b->Build(data);
        };
    }

    tessaline::testing::EngineDriver driver;
    LocalBackend server{TestServerOptions()};
    std::shared_ptr<be::IHttpRequestService> sender = std::make_shared<http::HttpService>();
    std::shared_ptr<auth::AuthorizedRequestBuilder> builder;
    std::shared_ptr<auth::UserService> user = std::make_shared<auth::UserService>();
    std::shared_ptr<RecordingWatchdog> watchdog = std::make_shared<RecordingWatchdog>();
    std::shared_ptr<auth::AuthorizedHttpRequestService> service;
};

TEST_F(SignedRequests, NotLoggedInSendsNothing) {
    auto answer = AwaitReal(driver, service->Request(Configuration(), {}));
    EXPECT_EQ(answer.Type, be::ErrorType::Unknown);
    EXPECT_EQ(answer.ErrorMessage, "Not authorized user");
    EXPECT_EQ(answer.ErrorCode, "ApiJwtException");
    // The whole journal is empty, so the service did not try a refresh or a login of its own
    // either.
    EXPECT_TRUE(server.Journal().empty());
}

TEST_F(SignedRequests, AcceptedAndTamperedSignatures) {
    LogIn();
    auto ok = AwaitReal(driver, service->RequestData(Configuration(), {}));
    ASSERT_EQ(ok.Type, be::ErrorType::None) << ok.ErrorMessage;
    EXPECT_TRUE((*ok.Response).contains("configs"));
    EXPECT_TRUE(server.JournalOf("api/configuration").back().signatureOk);

    auto b = builder;
    auto u = user;
    be::BuildRequest tampered = [b, u] {
        AuthorizedHttpRequestData data(be::AccessTokenOf(u->Token()));
        data.AddRoute("api/configuration").AddContent(nlohmann::ordered_json::object());
        be::HttpRequest r = b->Build(data);
        // Six characters lead up to the timestamp's first digit, which is changed after signing.
        // The signature then belongs to a different text from the one sent.
        r.Params.Content.replace(r.Params.Content.find("\"ts\":\"") + 6, 1, "9");
        return r;
    };
    auto rejected = AwaitReal(driver, service->Request(tampered, {}));
    EXPECT_EQ(rejected.Type, be::ErrorType::WebRequestError);
    EXPECT_EQ(rejected.ErrorCode, "ApiSigException");
    EXPECT_FALSE(server.JournalOf("api/configuration").back().signatureOk);
}

TEST_F(SignedRequests, ExpiredTokenIsRefreshedOnceForThreeRequestsInFlight) {
    LogIn();
    const std::string oldToken = user->Token()->AccessToken;
    server.ExpireAllAccessTokens();
    std::vector<engine::tasks::Task<be::HttpResponse<std::string>>> running;
    // The three requests are started before the first is awaited, so they meet the expired token
    // together and have to share one refresh.
    for (int i = 0; i < 3; ++i) running.push_back(service->Request(Configuration(), {}));
    for (auto& r : running) {
        auto answer = AwaitReal(driver, r);
        EXPECT_EQ(answer.Type, be::ErrorType::None) << answer.ErrorMessage;
    }
    EXPECT_EQ(server.JournalOf("api/secure/refresh-token").size(), 1u);
    EXPECT_EQ(service->RefreshCount(), 1);
    const auto sent = server.JournalOf("api/configuration");
    // Three calls with the expired token are refused and three are sent again after the refresh,
    // which makes six. The count below finds the new token on exactly half of them.
    ASSERT_EQ(sent.size(), 6u);
    int withNew = 0;
    for (const auto& e : sent) withNew += e.headers.at("x-api-key") == user->Token()->AccessToken ? 1 : 0;
    EXPECT_EQ(withNew, 3);
    EXPECT_NE(user->Token()->AccessToken, oldToken);
    EXPECT_EQ(watchdog->again, 0);
}

TEST_F(SignedRequests, SecondExpiryOnTheResendIsNotRefreshedAgain) {
    LogIn();
    server.ExpireAllAccessTokens();
    // One fault for the first call and one for the resend. The service refreshes once, sends
    // again, and hands the second 401 to the caller; without that limit a server that keeps
    // refusing would hold it in a loop.
    server.PushFault("api/configuration", Fault{401});
    server.PushFault("api/configuration", Fault{401});
    auto answer = AwaitReal(driver, service->Request(Configuration(), {}));
    EXPECT_EQ(answer.Type, be::ErrorType::WebRequestError);
    EXPECT_EQ(server.JournalOf("api/secure/refresh-token").size(), 1u);
    EXPECT_EQ(server.JournalOf("api/configuration").size(), 2u);
}

TEST_F(SignedRequests, RejectedRefreshDropsThePairAndLogsInAgain) {
    LogIn();
    server.ExpireAllAccessTokens();
    // A 401 on the refresh itself means that the pair is of no more use: it is dropped, the
    // watchdog is asked once to log in, and the request is not sent a second time.
    server.PushFault("api/secure/refresh-token", Fault{401});
    auto answer = AwaitReal(driver, service->Request(Configuration(), {}));
    EXPECT_EQ(answer.Type, be::ErrorType::WebRequestError);
    EXPECT_EQ(answer.ErrorCode, "ApiJwtException");
    EXPECT_FALSE(user->IsAuthorized());
    EXPECT_EQ(watchdog->again, 1);
    EXPECT_EQ(server.JournalOf("api/configuration").size(), 1u);
}

TEST_F(SignedRequests, RefreshAnswerWithoutTokenKeepsThePair) {
    LogIn();
    // Kept from before the refresh for the comparison at the end.
    const auto pair = user->Token();
    server.ExpireAllAccessTokens();
    // Status 0 sets no error code, so this is a refresh that is answered but brings no token.
    // Unlike a refusal it does not log the user out: the pair stays and the watchdog is not
    // called.
    server.PushFault("api/secure/refresh-token", Fault{0, "", 0, false, false, false, true});
    auto answer = AwaitReal(driver, service->Request(Configuration(), {}));
    EXPECT_EQ(answer.Type, be::ErrorType::Unknown);
    EXPECT_EQ(answer.ErrorCode, "Undefined");
    EXPECT_EQ(user->Token(), pair);
    EXPECT_EQ(watchdog->again, 0);
}

TEST_F(SignedRequests, ErrorBodiesAndCodes) {
    LogIn();
    struct Case {
        Fault fault;
        std::string code;
    };
    // A body that is not JSON has no code to read and gives "Undefined", while the plain 400
    // carries the server's own code.
    const std::vector<Case> cases = {
        {Fault{500, "not json"}, "Undefined"},
        {Fault{400}, "ApiValidationException"},
        {Fault{0, "", 0, false, true}, ""},  // 200 with garbage: success at this layer
    };
    for (const auto& c : cases) {
        // Each request makes one call and uses up its fault, so none is left over for the next
        // case.
        server.PushFault("api/configuration", c.fault);
        auto answer = AwaitReal(driver, service->Request(Configuration(), {}));
        EXPECT_EQ(answer.ErrorCode, c.code);
    }
    // None of these failures concerns the token, so not one of them may set off a refresh.
    EXPECT_TRUE(server.JournalOf("api/secure/refresh-token").empty());
}

}  // namespace
}  // namespace tessaline::services::backend
