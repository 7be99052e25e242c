// The dynamic floor against the local backend over real HTTP on 127.0.0.1: the floor request after a shown ad is
// signed and carries its fields in order, its answer goes to the unit before the next load, and bad answers keep
// the last good floor with an error in the log.
#include <gtest/gtest.h>

#include "app/config/test_log_capture.hpp"
#include "dynamic_floor_harness.hpp"
#include "app/device/system_language.hpp"
#include "services/backend/auth/authorized_http_request_service.hpp"
#include "services/backend/auth/installation_token_provider.hpp"
#include "services/backend/auth/login_service.hpp"
#include "services/backend/auth/login_watchdog.hpp"
#include "services/backend/auth/user_service.hpp"
#include "services/backend/backend_test_support.hpp"
#include "services/backend/http/http_service.hpp"

namespace tessaline::services::ads::floors {
namespace {

namespace be = app::ports::backend;
namespace bk = services::backend;
using namespace floors::harness;
using bk::testing::AwaitReal;
using bk::testing::RunUntilReal;
using tools::local_backend::Fault;
using tools::local_backend::LocalBackend;

// Refuses each save and delete and finds nothing, so the installation token provider is left with
// the key-value store it gets beside this one.
class NoNativeStorage : public foundation::storage::INativeStorageService {
public:
    bool TrySave(std::string_view, std::string_view) override { return false; }
    bool TryDelete(std::string_view) override { return false; }
    foundation::storage::StorageResult GetFrom(std::string_view) override { return {false, ""}; }
};

// The backend side wired as its installer does it, the floor request as the ads installer does it.
class FloorAgainstBackend : public ::testing::Test {
protected:
    // The server starts first because the request builder needs its address. The rest follows its
    // dependencies: the login, the watchdog over it, the signed requests that use the watchdog,
    // and last the floor service on top.
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        auto builder = bk::testing::TestBuilder(server.Url());
        login = std::make_shared<bk::auth::LoginService>(
            sender, builder, user,
            std::make_shared<bk::auth::InstallationTokenProvider>(std::make_shared<NoNativeStorage>(), store), store,
            std::make_shared<platform::time::SystemClock>(), std::make_shared<app::device::SystemLanguage>("English"),
            std::make_shared<bk::LoginSettings>());
        watchdog =
            std::make_shared<bk::auth::LoginWatchdog>(login, user, std::make_shared<bk::LoginWatchdogSettings>());
        auto signedRequests =
            std::make_shared<bk::auth::AuthorizedHttpRequestService>(sender, builder, user, user, watchdog);
        auto settings = std::make_shared<ApplovinFloorSettings>();
        // The same route is used by the tests to read the server's journal and to place faults, so
        // the three must agree.
        settings->interstitialDynamicFloorSettings.apiRoute = "api/ads/floor";
        api = std::make_shared<DynamicFloorApiService>(settings, signedRequests, builder, user,
                                                       std::make_shared<AdsSettings>());
    }
    // The watchdog is stopped while the login and the user it works with still exist.
    void TearDown() override { watchdog->Dispose(); }

    // Takes the driver as a parameter because the tests differ in who owns it: Dynamic brings its
    // own, and a test without Dynamic makes one. The login goes over real HTTP, so the frames run
    // until the answer is in.
    bool LogIn(EngineDriver& driver) {
        be::LoginConfiguration configuration;
        return AwaitReal(driver, login->Login(be::LoginInfo("af-id", true), {}, configuration));
    }
    // Shows the loaded ad and waits for the load after it.
    void ShowAndReload(Dynamic& d) {
        // Counted before the show, so that the wait can ask for one completed load more than
        // before. Both the show and the next load must have ended; the check after it then makes
        // sure that it was exactly one load.
        const std::size_t loads = d.sdk->floorsAtLoad.size();
        d.StartShow();
        ASSERT_TRUE(RunUntilReal(d.driver, [&] { return d.shown.has_value() && d.listener.completed > int(loads); }));
        EXPECT_EQ(d.sdk->floorsAtLoad.size(), loads + 1);
    }
    // The request_data of a floor request.
    static nlohmann::ordered_json RequestData(const tools::local_backend::Exchange& e) {
        // ordered_json keeps the keys in the order of the body. The plain json type sorts them,
        // and the test on the field order would then prove nothing.
        return nlohmann::ordered_json::parse(e.body)["request_data"];
    }

    // First of the members, so it is already capturing when the services are built and still there
    // when they are destroyed.
    tests::LogCapture log;
    LocalBackend server{bk::testing::TestServerOptions()};
    std::shared_ptr<be::IHttpRequestService> sender = std::make_shared<bk::http::HttpService>();
    std::shared_ptr<platform::storage::MemoryKeyValueStore> store =
        std::make_shared<platform::storage::MemoryKeyValueStore>();
    // Shared by the login and the signed requests: what the login stores here is the token the
    // floor request is sent with.
    std::shared_ptr<bk::auth::UserService> user = std::make_shared<bk::auth::UserService>();
    std::shared_ptr<bk::auth::LoginService> login;
    std::shared_ptr<bk::auth::LoginWatchdog> watchdog;
    std::shared_ptr<DynamicFloorApiService> api;
};

// The revenue and the network of this ad come back in the floor request as revenue and adSource,
// which ties the request to the ad that was shown.
constexpr const char* kUnits =
    R"({"default": {"fill": ["fill"], "latency_ms": 20, "revenue": 0.002, "network": "Mintegral", "close_after_ms": 200}})";

TEST_F(FloorAgainstBackend, FloorsAreFetchedSignedAndAppliedAndBadAnswersKeepTheLastGoodOne) {
    Dynamic d(kUnits, AdElementType::Interstitial, {}, api);
    // Not logged in: refused twice without traffic, a failure.
    auto refused =
        AwaitReal(d.driver, api->RequestFloor(0.002, "Mintegral", "interstitial", "initial", 0, 1, "dyn-inter", {}));
    // A refusal is an ordinary answer without success and not an exception. The empty journal
    // shows that it was decided before anything was sent.
    EXPECT_FALSE(refused.IsSuccess);
    EXPECT_TRUE(server.JournalOf("api/ads/floor").empty());
    ASSERT_TRUE(LogIn(d.driver));

    // The first load has no shown ad before it and asks for no floor. That is why the journal
    // holds a single request after the show that follows.
    d.invoker->Load();
    ASSERT_TRUE(RunUntilReal(d.driver, [&] { return d.listener.completed == 1; }));
    ShowAndReload(d);
    auto sent = server.JournalOf("api/ads/floor");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].signatureOk);
    EXPECT_EQ(sent[0].status, 200);
    // Not a fixed key: the header must match the token that the login left with the user.
    EXPECT_EQ(sent[0].headers["x-api-key"], be::AccessTokenOf(user->Token()));
    const auto first = RequestData(sent[0]);
    std::vector<std::string> keys;
    for (auto it = first.begin(); it != first.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"ts", "revenue", "adSource", "advertisementType", "requestType",
                                              "impressionNumber", "impressionTry", "adUnitId"}));
    // The revenue travels as text, while the impression's number and try below are numbers.
    EXPECT_EQ(first["revenue"], "0.002");
    EXPECT_EQ(first["adSource"], "Mintegral");
    EXPECT_EQ(first["advertisementType"], "interstitial");
    EXPECT_EQ(first["requestType"], "initial");
    EXPECT_EQ(first["impressionNumber"], 1);
    EXPECT_EQ(first["impressionTry"], 1);
    EXPECT_EQ(first["adUnitId"], "dyn-inter");
    // The floor belongs to the load after the show, so the answer was applied to the unit before
    // that load began. The request's id from the same answer goes into the analytics parameters.
    EXPECT_EQ(d.sdk->floorsAtLoad.back(), "0.35");
    EXPECT_EQ(d.invoker->GetAdNeededAnalyticsParams("GameFinish").value("request_id", ""), "r-1");

    // Bad answers, both attempts: the unit keeps the last good floor and the log says why.
    const std::vector<std::pair<Fault, std::string>> bad = {
        {Fault{500}, "WebRequestError, HTTP 500"},
        {Fault{0, "", 0, false, true}, "Unknown"},
        {Fault{0, "", 0, false, false, false, true}, "the answer holds no data object"},
        {Fault{200, R"({"data":{"adFloor":"0.9"},"error":null,"sig":"","success":true})"},
         "the answer holds no requestId text"},
        {Fault{200, R"({"data":{"adFloor":0.9,"requestId":"x"},"error":null,"sig":"","success":true})"},
         "the answer holds no adFloor text"},
    };
    // The faults are pushed twice because a floor is asked for twice before it is given up, and
    // each attempt uses up one. The two written bodies carry 0.9, so a floor taken from a bad
    // answer would stand out against 0.35.
    for (const auto& [fault, reason] : bad) {
        server.PushFault("api/ads/floor", fault);
        server.PushFault("api/ads/floor", fault);
        const std::size_t before = server.JournalOf("api/ads/floor").size();
        // The log grows over all rounds, so the counts are taken before the show and compared by
        // difference: two errors per round, one per attempt, each with the expected reason.
        const int errors = log.Count("error", "[DynamicFloorApiService]");
        const int why = log.Count("error", "): " + reason);
        // Waits for a completed load as well, so a floor that cannot be fetched does not hold up
        // the next ad.
        ShowAndReload(d);
        EXPECT_EQ(server.JournalOf("api/ads/floor").size(), before + 2) << reason;
        EXPECT_EQ(d.sdk->floorsAtLoad.back(), "0.35") << reason;
        EXPECT_EQ(log.Count("error", "[DynamicFloorApiService]"), errors + 2) << reason;
        EXPECT_EQ(log.Count("error", "): " + reason), why + 2) << reason;
    }

    // A failed first attempt and a good second one: the new floor.
    server.SetAdFloor("0.5");
    // One fault only: the first attempt gets the 500, the second reaches the server's new floor.
    server.PushFault("api/ads/floor", Fault{500});
    ShowAndReload(d);
    EXPECT_EQ(d.sdk->floorsAtLoad.back(), "0.5");
    const auto last = RequestData(server.JournalOf("api/ads/floor").back());
    EXPECT_EQ(last["requestType"], "on_loading_success");
    // Counts shows and not requests: 1 good one, 5 with bad answers and this one make 7, although
    // 1 + 10 + 2 = 13 requests were sent. The same number is kept in the store.
    EXPECT_EQ(last["impressionNumber"], 7);
    EXPECT_EQ(d.store->GetInt("Applovin_Dynamic_ImpressionNumber"), 7);
}

// Calls the floor service directly, without an ad unit, to look at the values at the edge. An
// empty adFloor text is a valid answer, unlike the missing or numeric one in the test above.
TEST_F(FloorAgainstBackend, ImpressionZeroIsSentAsOneAndAnEmptyFloorIsASuccess) {
    EngineDriver driver;
    ASSERT_TRUE(LogIn(driver));
    server.SetAdFloor("");
    auto answer =
        AwaitReal(driver, api->RequestFloor(0.0125, "Google AdMob", "rewarded", "initial", 0, 3, "dyn-reward", {}));
    EXPECT_TRUE(answer.IsSuccess);
    EXPECT_EQ(answer.AdFloor, "");
    // The server belongs to the fixture and is new for each test, so its first answer has this id
    // again.
    EXPECT_EQ(answer.RequestId, "r-1");
    const auto sent = server.JournalOf("api/ads/floor");
    ASSERT_EQ(sent.size(), 1u);
    const auto data = RequestData(sent[0]);
    EXPECT_EQ(data["revenue"], "0.0125");
    // 0 was passed in and 1 is sent, so the numbering on the wire starts at one. The try, 3, goes
    // out as given.
    EXPECT_EQ(data["impressionNumber"], 1);
    EXPECT_EQ(data["impressionTry"], 3);
    EXPECT_EQ(data["advertisementType"], "rewarded");
}

}  // namespace
}  // namespace tessaline::services::ads::floors
