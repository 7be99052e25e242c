// Login, the watchdog, the remote configuration fetch, the network quality and the data deletion, against the
// local backend over real HTTP on 127.0.0.1.
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "app/config/remote_configs_adapter.hpp"
#include "app/config/remote_segmentation_service.hpp"
#include "app/device/system_language.hpp"
#include "backend_test_support.hpp"
#include "platform/crypto/compression.hpp"
#include "platform/files/file_io.hpp"
#include "platform/net/network_reachability.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "services/backend/auth/authorized_http_request_service.hpp"
#include "services/backend/auth/login_service.hpp"
#include "services/backend/auth/login_watchdog.hpp"
#include "services/backend/auth/user_service.hpp"
#include "services/backend/consent/consent_cleaner_service.hpp"
#include "services/backend/http/http_service.hpp"
#include "services/backend/http/http_utility.hpp"
#include "services/backend/network_quality/network_quality_service.hpp"
#include "services/backend/remote_config/remote_segmentation_initialization.hpp"
#include "tessaline_source_dir.hpp"

namespace tessaline::services::backend {
namespace {

namespace be = app::ports::backend;
using namespace testing;
using tools::local_backend::Fault;
using tools::local_backend::LocalBackend;

// Refuses saves, deletes and reads alike, so the token provider in the fixture is left with the
// key-value store, which is where the login test looks for the installation token.
class NoNativeStorage : public foundation::storage::INativeStorageService {
public:
    bool TrySave(std::string_view, std::string_view) override { return false; }
    bool TryDelete(std::string_view) override { return false; }
    foundation::storage::StorageResult GetFrom(std::string_view) override { return {false, ""}; }
};

// Tells a fetch whether its answer may still be applied. The flag can be flipped between
// Initialize and Fetch, which is how a test plays an answer that arrives too late.
class Gate : public be::IBackgroundUpdateConfigProvider {
public:
    bool open = true;
    bool IsAvailableToUpdateConfig() override { return open; }
};

// Owns one directory: the constructor creates it and the destructor deletes it with its contents.
// Keep it as a member or a local and don't copy it, because the first copy to die would delete the
// directory under the other.
struct TempDir {
    TempDir() {
        std::random_device rd;
        // Two random numbers go into the name so that test processes running side by side don't
        // share a directory.
        path = std::filesystem::temp_directory_path() / ("backend-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// The client side wired by hand as the installer does it, over one local backend.
class Backend : public ::testing::Test {
protected:
    // The server has to start before the builder is made: its options ask for port 0, so the
    // address is known only once a port has been bound.
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        builder = TestBuilder(server.Url());
        auto language = std::make_shared<app::device::SystemLanguage>("English");
        // Login, watchdog and signed requests share one UserService. The session that a login
        // fills is therefore the one the others read, and a session dropped by one is seen by the
        // rest.
        login = std::make_shared<auth::LoginService>(
            sender, builder, user,
            std::make_shared<auth::InstallationTokenProvider>(std::make_shared<NoNativeStorage>(), store), store,
            std::make_shared<platform::time::SystemClock>(), language, std::make_shared<LoginSettings>());
        auto watchdogSettings = std::make_shared<LoginWatchdogSettings>();
        // A one second login delay keeps the watchdog tests short. The disposal test depends on
        // it, as it runs for 3000 ms to outlast this wait.
        watchdogSettings->loginDelaySec = 1;
        watchdog = std::make_shared<auth::LoginWatchdog>(login, user, watchdogSettings);
        // The user service fills two parameters here, and the watchdog is handed over so that a
        // refused refresh can start a new login.
        signedRequests = std::make_shared<auth::AuthorizedHttpRequestService>(sender, builder, user, user, watchdog);
    }
    // Ends a watchdog that is still waiting before the members go away. One test has already
    // disposed it by then, so Dispose must accept a second call.
    void TearDown() override { watchdog->Dispose(); }

    // Drives frames until the login task completes and returns its result. A login that takes
    // longer than the 20 seconds of AwaitReal records a failure and throws.
    bool LogIn() {
        be::LoginConfiguration configuration;
        return AwaitReal(driver, login->Login(be::LoginInfo("af-id", true), {}, configuration));
    }

    // Declared first and so destroyed last, after the server and the services whose tasks it has
    // been driving.
    tessaline::testing::EngineDriver driver;
    LocalBackend server{TestServerOptions()};
    std::shared_ptr<be::IHttpRequestService> sender = std::make_shared<http::HttpService>();
    // Lives as long as one test, so a second login in the same test finds the token and the
    // install date of the first, while another test starts with an empty store.
    std::shared_ptr<platform::storage::MemoryKeyValueStore> store =
        std::make_shared<platform::storage::MemoryKeyValueStore>();
    std::shared_ptr<auth::AuthorizedRequestBuilder> builder;
    std::shared_ptr<auth::UserService> user = std::make_shared<auth::UserService>();
    std::shared_ptr<auth::LoginService> login;
    std::shared_ptr<auth::LoginWatchdog> watchdog;
    std::shared_ptr<auth::AuthorizedHttpRequestService> signedRequests;
};

// Logs in twice over one store. The first login creates the installation token and the install
// date, and the second has to reuse both.
TEST_F(Backend, DeviceLoginSendsTheThirteenKeysAndFillsTheSession) {
    ASSERT_TRUE(LogIn());
    EXPECT_TRUE(user->IsAuthorized());
    ASSERT_TRUE(user->DefaultAccount());
    // A fresh server gives its first user the id 1. The segment test further down relies on the
    // same numbering when it assigns user 1 before any login.
    EXPECT_EQ(user->DefaultAccount()->UserId, 1);
    const auto sent = server.JournalOf("api/secure/login/device");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].signatureOk);
    // A missing header and an empty one both pass: count is asked first because at() would throw
    // on a missing key.
    EXPECT_EQ(sent[0].headers.count("x-api-key") ? sent[0].headers.at("x-api-key") : "", "");
    const auto data = server.LastLoginData();
    EXPECT_EQ(data.size(), 13u);
    EXPECT_EQ(data["facebook_access_token"], "");
    EXPECT_EQ(data["is_old"], false);
    // The installation token is the device id, stored; install_date is written once and sent unchanged.
    const std::string token = store->GetString(auth::InstallationTokenProvider::Key, "");
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(data["installation_token"], token);
    const std::string installDate = store->GetString("install_date", "");
    ASSERT_FALSE(installDate.empty());
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(store->GetString("install_date", ""), installDate);
    // The store keeps the date as text and the request carries it as a number, so both sides are
    // turned into a long long before they are compared.
    EXPECT_EQ(server.LastLoginData()["install_date"].get<long long>(), std::stoll(installDate));
    // Still one user after two logins, because the same installation token was sent each time.
    EXPECT_EQ(server.Users(), 1);
}

// The bad text is stored before the first login, which must neither fail on it nor leave it in
// place.
TEST_F(Backend, UnreadableInstallDateIsReplaced) {
    store->SetString("install_date", "not a number");
    ASSERT_TRUE(LogIn());
    EXPECT_NE(store->GetString("install_date", ""), "not a number");
}

TEST_F(Backend, LoginFailuresLeaveTheStateAsItWas) {
    struct Case {
        const char* name;
        Fault fault;
    };
    // The flags of a Fault go by position: the fifth gives an answer that isn't JSON, the seventh
    // one without data. The token case answers 200 with success true, so the login can fail there
    // only on the content: the JSON escapes decode to a real carriage return and line feed inside
    // the access token.
    const std::vector<Case> cases = {
        {"no data", Fault{0, "", 0, false, false, false, true}},
        {"control character in the token",
         Fault{200, R"({"data":{"accessToken":"a\r\nb","refreshToken":"r","accounts":[]},"success":true})"}},
        {"garbage", Fault{0, "", 0, false, true}},
        {"server error", Fault{500}},
    };
    for (const auto& c : cases) {
        server.PushFault("api/secure/login/device", c.fault);
        be::LoginConfiguration once;
        // An empty delay list allows no retry, so each login sends one request and uses up the one
        // fault pushed for it. With retries, a later attempt would get the normal answer and the
        // login would succeed.
        once.ConfigureRetry(std::make_shared<be::RequestRetryService>(std::vector<int>{}));
        EXPECT_FALSE(AwaitReal(driver, login->Login(be::LoginInfo("af", false), {}, once))) << c.name;
        EXPECT_FALSE(user->IsAuthorized()) << c.name;
    }
}

TEST_F(Backend, WatchdogLogsInOnceTheBackendAnswers) {
    // Each pushed fault serves one request. The first login request gets 500, the second 503 and
    // the third the normal answer, which makes the three journal entries checked below.
    server.PushFault("api/secure/login/device", Fault{500});
    server.PushFault("api/secure/login/device", Fault{503});
    watchdog->Run(be::LoginInfo("af", false));
    watchdog->Run(be::LoginInfo("af", false));  // only warns
    ASSERT_TRUE(RunUntilReal(driver, [&] { return user->IsAuthorized(); }));
    EXPECT_EQ(server.JournalOf("api/secure/login/device").size(), 3u);
    // The end of the watchdog is awaited separately, since the session can be filled some frames
    // before the loop itself has finished.
    ASSERT_TRUE(RunUntilReal(driver, [&] { return !watchdog->IsRunning(); }));
    watchdog->Run(be::LoginInfo("af", false));  // already authorized: returns at once
    EXPECT_FALSE(watchdog->IsRunning());
}

TEST_F(Backend, DisposingTheWatchdogEndsItsWait) {
    // A standing fault answers each login request, unlike a pushed one that is used up, so the
    // watchdog can't end by succeeding.
    server.SetStandingFault("api/secure/login/device", Fault{500});
    watchdog->Run(be::LoginInfo("af", false));
    // Dispose must come after the first request has reached the server; otherwise the count of 1
    // at the end would say nothing about the wait that follows.
    ASSERT_TRUE(RunUntilReal(driver, [&] { return server.JournalOf("api/secure/login/device").size() == 1; }));
    watchdog->Dispose();
    EXPECT_FALSE(watchdog->IsRunning());
    // Three times the login delay of one second: a wait that survived Dispose would have sent a
    // second request by now.
    driver.RunFor(3000);
    EXPECT_EQ(server.JournalOf("api/secure/login/device").size(), 1u);
}

// Follows the long way back to a session: the access token expires, the refresh is refused with
// 401, and the watchdog logs in with the info it kept from the earlier Run.
TEST_F(Backend, RejectedRefreshTokenRunsTheWatchdogAgain) {
    ASSERT_TRUE(LogIn());
    watchdog->Run(be::LoginInfo("af", false));  // keeps the login info; already authorized
    server.ExpireAllAccessTokens();
    server.PushFault("api/secure/refresh-token", Fault{401});
    // A function and not a finished request, because the access token is read on each call. A
    // request built again after a refresh or a new login then carries the current token.
    be::BuildRequest build = [this] {
        auth::AuthorizedHttpRequestData data(be::AccessTokenOf(user->Token()));
        data.AddRoute("api/configuration").AddContent(nlohmann::ordered_json::object());
        return builder->Build(data);
    };
    auto answer = AwaitReal(driver, signedRequests->Request(build, {}));
    // The request that met the refused refresh still ends in an error. The new login restores the
    // session but doesn't turn this answer into a success.
    EXPECT_NE(answer.Type, be::ErrorType::None);
    ASSERT_TRUE(RunUntilReal(driver, [&] { return user->IsAuthorized(); }));
    // One entry comes from LogIn and one from the watchdog; the Run made while authorized sent
    // nothing.
    EXPECT_EQ(server.JournalOf("api/secure/login/device").size(), 2u);
}

// The remote configuration.
std::string DefaultsText() {
    // The defaults come from the source tree through a path fixed at build time, so the result
    // doesn't depend on the working directory.
    auto text = platform::files::ReadFile(std::filesystem::path(TESSALINE_SOURCE_DIR) /
                                          "content/config/default_remote_configs.json");
    return text.value_or("");
}

// Reads and parses the defaults again on each call, so each start made by Make begins from the
// file's values.
std::shared_ptr<app::config::RemoteSettingsRoot> DefaultsRoot() {
    std::string error;
    return app::config::MakeRemoteSettingsRoot(app::config::ReadDefaultRemoteConfigs(DefaultsText(), &error));
}

class RemoteConfiguration : public Backend {
protected:
    // Plays one start of the application: a new local service over the same cache file,
    // initialized from the defaults. A second call in a test replaces the local service and so
    // acts as a restart, while the login and the adapter stay.
    std::shared_ptr<remote_config::RemoteSegmentationInitialization> Make() {
        local = std::make_shared<app::config::RemoteSegmentationService>(dir.path /
                                                                         app::config::kRemoteConfigCacheFileName);
        auto r = std::make_shared<remote_config::RemoteSegmentationInitialization>(
            local, signedRequests, builder, user, std::make_shared<RemoteSegmentationSettings>());
        AwaitReal(driver, r->Initialize(DefaultsRoot(), adapter));
        return r;
    }
    // True means that the fetch succeeded, not that its values were applied: a closed gate and an
    // empty answer both return true and leave the values as they were.
    bool Fetch(remote_config::RemoteSegmentationInitialization& r, be::RemoteSegmentationConfiguration c = {}) {
        return AwaitReal(driver, r.Fetch(adapter, gate, {}, c));
    }
    // Builds the provider anew each time, so it reads whichever local service the latest Make
    // created.
    int HintInitial() {
        return app::config::HintDataConfigProvider(local).GetConfigInstance().RevealWordGroupHintInitial();
    }

    // Shared by the Make calls of one test, which is what lets the cache file outlive a restart.
    TempDir dir;
    std::shared_ptr<app::config::RemoteConfigsAdapter> adapter = std::make_shared<app::config::RemoteConfigsAdapter>();
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::shared_ptr<app::config::RemoteSegmentationService> local;
    // The tests recognize this segment by the id 5 and the hint value 9.
    const nlohmann::json segment = nlohmann::json::parse(
        R"({"abTest":{"id":5,"segmentTitle":"b"},"configs":{"hint":{"reveal_word_group_hint_initial":9}}})");
};

TEST_F(RemoteConfiguration, FetchedAppliedCachedAndUsedAtTheNextStartWithoutServer) {
    ASSERT_TRUE(LogIn());
    server.SetSegment("default", segment);
    auto r = Make();
    const int before = HintInitial();
    // If the default were 9 as well, the check after the fetch would pass without anything having
    // been applied.
    ASSERT_NE(before, 9);
    ASSERT_TRUE(Fetch(*r));
    EXPECT_EQ(HintInitial(), 9);
    const auto sent = server.JournalOf("api/configuration");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(sent[0].body)["request_data"].size(), 1u);  // only ts
    // With the server gone, the 9 seen after the next Make can come only from the cache file.
    server.Stop();
    auto next = Make();
    EXPECT_EQ(HintInitial(), 9);
    EXPECT_EQ(local->GetConfig()->data->abTest->id, 5);
}

TEST_F(RemoteConfiguration, LateAnswerIsCachedNotApplied) {
    ASSERT_TRUE(LogIn());
    server.SetSegment("default", segment);
    auto r = Make();
    const int before = HintInitial();
    // Closed before the fetch starts, so the answer is bound to find the gate shut: the running
    // values stay, and the restart below picks up the 9 from the cache.
    gate->open = false;
    ASSERT_TRUE(Fetch(*r));
    EXPECT_EQ(HintInitial(), before);
    auto next = Make();
    EXPECT_EQ(HintInitial(), 9);
}

TEST_F(RemoteConfiguration, BadAnswersChangeNothing) {
    ASSERT_TRUE(LogIn());
    auto r = Make();
    // Taken before the faults, so that the last check shows the cache untouched by the failures
    // and by the empty answer.
    const auto cached = local->ReadCache();
    const int before = HintInitial();
    be::RemoteSegmentationConfiguration once;
    // One attempt per fetch keeps the pushed faults and the fetches in step, one to one.
    once.ConfigureRetry(std::make_shared<be::RequestRetryService>(std::vector<int>{}));
    server.PushFault("api/configuration", Fault{0, "", 0, false, true});  // not JSON
    EXPECT_FALSE(Fetch(*r, once));
    server.PushFault("api/configuration", Fault{500});
    EXPECT_FALSE(Fetch(*r, once));
    server.PushFault("api/configuration", Fault{0, "", 0, false, false, true});  // empty: success, nothing applied
    EXPECT_TRUE(Fetch(*r, once));
    EXPECT_EQ(HintInitial(), before);
    EXPECT_EQ(local->ReadCache(), cached);
}

TEST_F(RemoteConfiguration, ExpiredTokenGoesThroughTheRefresh) {
    ASSERT_TRUE(LogIn());
    server.SetSegment("default", segment);
    auto r = Make();
    // The fetch now starts with an expired token. It has to renew it and still deliver the
    // segment, at the cost of a single refresh request.
    server.ExpireAllAccessTokens();
    ASSERT_TRUE(Fetch(*r));
    EXPECT_EQ(HintInitial(), 9);
    EXPECT_EQ(server.JournalOf("api/secure/refresh-token").size(), 1u);
}

TEST_F(RemoteConfiguration, SegmentsGiveEachUserItsConfiguration) {
    server.SetSegment("b", segment);
    // The assignment is made before the login because the first user of a fresh server will get
    // the id 1. The segment is stored as "b" and not as the default, so it arrives only through
    // this assignment.
    server.AssignUser(1, "b");
    ASSERT_TRUE(LogIn());
    auto r = Make();
    ASSERT_TRUE(Fetch(*r));
    EXPECT_EQ(local->GetConfig()->data->abTest->id, 5);
}

TEST(RemoteSegmentationRequestBuilder, DefaultsAndOverrides) {
    auto user = std::make_shared<auth::UserService>();
    remote_config::RemoteSegmentationRequestBuilder b(std::make_shared<RemoteSegmentationSettings>(), user);
    be::RemoteSegmentationConfiguration c;
    auto data = b.Build(c);
    EXPECT_EQ(data.Route, "api/configuration");
    EXPECT_EQ(data.TimeoutSeconds, 5);
    // GetRetries takes a whole request, so a probe carries the retry service of the built data.
    // The two delays of 4000 mean up to three attempts.
    be::HttpRequest probe;
    probe.RetryService = data.RetryService;
    EXPECT_EQ(http::GetRetries(probe), (std::vector<int>{4000, 4000}));
    // A time-out of 0 counts as not set and leaves the 5 seconds of the settings; 7 replaces them.
    c.ConfigureTimeout(0);
    EXPECT_EQ(b.Build(c).TimeoutSeconds, 5);
    c.ConfigureTimeout(7);
    EXPECT_EQ(b.Build(c).TimeoutSeconds, 7);
}

// Network quality.
TEST(NetworkQuality, ThresholdsAreInclusive) {
    NetworkHealthSettings s;
    struct Case {
        double ms;
        be::ConnectionQuality quality;
    };
    // The pairs stand on both sides of a bound: 60 is still Ultra and 61 is High, 900 is still Low
    // and 901 is VeryLow.
    for (Case c : {Case{0, be::ConnectionQuality::Ultra}, Case{60, be::ConnectionQuality::Ultra},
                   Case{61, be::ConnectionQuality::High}, Case{120, be::ConnectionQuality::High},
                   Case{400, be::ConnectionQuality::Medium}, Case{900, be::ConnectionQuality::Low},
                   Case{901, be::ConnectionQuality::VeryLow}})
        EXPECT_EQ(network_quality::Classify(c.ms, s), c.quality) << c.ms;
}

TEST_F(Backend, HealthTimingsMapToQualities) {
    auto settings = std::make_shared<NetworkHealthSettings>();
    network_quality::NetworkQualityService quality(sender, builder, settings,
                                                   std::make_shared<platform::net::FixedReachability>(true));
    EXPECT_EQ(quality.GetConnectionType(), be::ConnectionType::WiFi);
    settings->ultraThreshold = 10000;  // a quick answer on any machine
    EXPECT_EQ(AwaitReal(driver, quality.GetConnectionQuality()), be::ConnectionQuality::Ultra);
    // The service shares the settings object, so changes made after its construction count. With
    // the first three bounds at 0 and the last at 150, an answer delayed by 300 ms lies above them
    // all and is VeryLow.
    settings->ultraThreshold = 0;
    settings->highThreshold = 0;
    settings->mediumThreshold = 0;
    settings->lowThreshold = 150;
    server.SetHealthDelayMs(300);
    EXPECT_EQ(AwaitReal(driver, quality.GetConnectionQuality()), be::ConnectionQuality::VeryLow);
    server.SetHealthDelayMs(0);
    // The health check carries no token and a numeric ts in the query.
    const auto sent = server.JournalOf("api/health");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].method, "GET");
    // A reverse search that starts at position 0 can match only there, so this checks that the
    // query begins with ts=.
    EXPECT_EQ(sent[0].query.rfind("ts=", 0), 0u);
    server.Stop();
    // A health check that can't reach the server gives the lowest quality and not an error, even
    // though the reachability still reports a connection.
    EXPECT_EQ(AwaitReal(driver, quality.GetConnectionQuality()), be::ConnectionQuality::VeryLow);
}

// Delete my data.
TEST_F(Backend, DeletionAnswersTheBackendsStatus) {
    // Counts the calls to ClearEvents and drops the events sent, so the last check can tell that
    // clearing local data reached the analytics once.
    struct CountingInHouse : app::ports::analytics::IInHouseAnalytics {
        void SendEvent(const std::string&, nlohmann::ordered_json) override {}
        void ClearEvents() override { ++cleared; }
        int cleared = 0;
    };
    auto inHouse = std::make_shared<CountingInHouse>();
    consent::ConsentCleanerService cleaner(signedRequests, builder, user, store, inHouse);
    EXPECT_FALSE(cleaner.HasServerCopy());
    // Without a session the answer is Canceled and no request goes out, which the empty journal
    // confirms. The same value comes back below for an answer without data and for a 400.
    EXPECT_EQ(AwaitReal(driver, cleaner.CleanGdprData()), be::GdprStatus::Canceled);  // not logged in
    EXPECT_TRUE(server.JournalOf("api/gdpr/create").empty());
    ASSERT_TRUE(LogIn());
    EXPECT_TRUE(cleaner.HasServerCopy());
    // The server's number is the enum value itself, so a renumbered GdprStatus would break the
    // match; 1, for example, is InProgress.
    for (int status : {0, 1, 2, 3}) {
        server.SetGdprStatus(status);
        EXPECT_EQ(AwaitReal(driver, cleaner.CleanGdprData()), static_cast<be::GdprStatus>(status));
    }
    const auto sent = server.JournalOf("api/gdpr/create");
    EXPECT_EQ(nlohmann::json::parse(sent.back().body)["request_data"]["type"], "delete");
    // The deletion takes the same way through the refresh as other signed requests: one refresh,
    // and then the status set on the server still comes back.
    server.ExpireAllAccessTokens();
    server.SetGdprStatus(1);
    EXPECT_EQ(AwaitReal(driver, cleaner.CleanGdprData()), be::GdprStatus::InProgress);
    EXPECT_EQ(server.JournalOf("api/secure/refresh-token").size(), 1u);
    server.PushFault("api/gdpr/create", Fault{0, "", 0, false, false, false, true});  // no data
    EXPECT_EQ(AwaitReal(driver, cleaner.CleanGdprData()), be::GdprStatus::Canceled);
    server.PushFault("api/gdpr/create", Fault{400});
    EXPECT_EQ(AwaitReal(driver, cleaner.CleanGdprData()), be::GdprStatus::Canceled);
    cleaner.ClearLocalData();
    EXPECT_EQ(inHouse->cleared, 1);
}

}  // namespace
}  // namespace tessaline::services::backend
