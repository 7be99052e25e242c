// The in-house event files and the pipeline, the pipeline against the local backend over real HTTP.
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

#include <gtest/gtest.h>

#include "backend_test_support.hpp"
#include "foundation/logging/log_manager.hpp"
#include "services/backend/analytics/in_house_analytics_element.hpp"
#include "services/backend/analytics/in_house_file_provider.hpp"
#include "services/backend/auth/authorized_http_request_service.hpp"
#include "services/backend/auth/user_service.hpp"
#include "services/backend/http/http_service.hpp"

namespace tessaline::services::backend {
namespace {

namespace be = app::ports::backend;
namespace fs = std::filesystem;
using analytics::EventInfo;
using analytics::InHouseFileProvider;
using namespace testing;
using tools::local_backend::Fault;
using tools::local_backend::LocalBackend;

// The constructor picks a path from two random numbers but makes nothing on disk; a test or the
// provider creates the folder. The destructor deletes the whole tree and is content if it was
// never created. A copy would delete the same tree at its own end, so keep one owner.
struct Folder {
    Folder() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("inhouse-" + std::to_string(rd()) + std::to_string(rd()));
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

// Data and time are fixed and just the name counts up, so Events(10, 40) gives e10 to e49 and a
// test can tell from names alone which events came through and in what order.
std::vector<EventInfo> Events(int from, int count) {
    std::vector<EventInfo> out;
    for (int i = from; i < from + count; ++i) out.push_back({"e" + std::to_string(i), R"({"k":"v"})", "t"});
    return out;
}

std::vector<std::string> Names(const std::vector<EventInfo>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.eventName);
    return out;
}

// The cap is in bytes for one file and the count limits how many files are kept. Tests that are
// not about limits take the defaults, which are far above what they write.
InHouseFileProvider Provider(const fs::path& folder, std::uintmax_t cap = 1048576, int count = 5) {
    return InHouseFileProvider(folder, cap, count, foundation::logging::LogManager::GetLogger("InHouseFileProvider"));
}

TEST(InHouseFiles, FirstWriteMakesTheFolderAndANamedFile) {
    Folder folder;
    // The folder is two levels deep and neither level exists yet, so Initialize has to create the
    // parent as well.
    auto files = Provider(folder.path / "event_stream");
    files.Initialize();
    EXPECT_TRUE(fs::is_directory(folder.path / "event_stream"));
    // CacheBatches takes the events out of the list it is given, so it needs a named list, and an
    // empty list afterwards means that they were dealt with.
    auto batch = Events(0, 3);
    files.CacheBatches(batch);
    EXPECT_TRUE(batch.empty());
    ASSERT_EQ(files.Files().size(), 1u);
    const std::string name = files.Files()[0].filename().string();
    // The name is the time of writing down to milliseconds, then the number of the file within
    // that write, here 0 for the first.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(eventbatch_\d{4}_\d{2}_\d{2}_T_\d{2}_\d{2}_\d{2}_\d{3}_0\.evb)")))
        << name;
    std::ifstream in(files.Files()[0]);
    std::string line;
    std::getline(in, line);
    // The event data stays a string with its quotes escaped instead of becoming a nested object,
    // and the order of members is part of the format being checked.
    EXPECT_EQ(line, R"({"eventName":"e0","eventData":"{\"k\":\"v\"}","time":"t"})");
}

TEST(InHouseFiles, CapsMakeNewFilesAndDropTheOldest) {
    Folder folder;
    // The names e0 to e7 all have one digit, so this one length holds for the whole batch and the
    // cap can be given in lines.
    const std::size_t line = analytics::EventLine(Events(0, 1)[0]).size();
    auto files = Provider(folder.path, line * 2, 3);  // two lines a file, three files
    files.Initialize();
    // Eight events at two a file need four files, one more than the three allowed. The list still
    // ends up empty, although two of its events are dropped on the way.
    auto batch = Events(0, 8);
    files.CacheBatches(batch);
    EXPECT_TRUE(batch.empty());
    ASSERT_EQ(files.Files().size(), 3u);
    std::vector<EventInfo> sending;
    std::vector<std::string> corrupted;
    // Thirty is more than the six events left, so this one load reads through all three files,
    // oldest first.
    files.LoadEventsFromFileToList(30, sending, corrupted);
    // Four files were needed: the oldest (e0, e1) went.
    EXPECT_EQ(Names(sending), (std::vector<std::string>{"e2", "e3", "e4", "e5", "e6", "e7"}));
    // Names carry running numbers within one write.
    EXPECT_NE(files.Files()[1].filename().string().find("_2.evb"), std::string::npos);
}

TEST(InHouseFiles, BatchesSpanFilesAndRemovalCutsExactlyWhatWasRead) {
    Folder folder;
    // An output stream does not create folders, and the files have to be there before Initialize
    // looks for them.
    fs::create_directories(folder.path);
    auto write = [&](const std::string& name, int from, int count) {
        std::ofstream f(folder.path / name);
        for (const auto& e : Events(from, count)) f << analytics::EventLine(e) << "\n";
    };
    // Both names carry the same time and differ just in the last number, so that number alone
    // decides which file is the older.
    write("eventbatch_2024_05_01_T_13_45_10_123_0.evb", 0, 10);
    write("eventbatch_2024_05_01_T_13_45_10_123_1.evb", 10, 40);
    auto files = Provider(folder.path);
    files.Initialize();
    std::vector<EventInfo> sending;
    std::vector<std::string> corrupted;
    // The batch takes all ten lines of the first file and twenty of the forty in the second, e0 to
    // e29.
    files.LoadEventsFromFileToList(30, sending, corrupted);
    ASSERT_EQ(sending.size(), 30u);
    EXPECT_EQ(sending.front().eventName, "e0");
    EXPECT_EQ(sending.back().eventName, "e29");
    // Removal follows what the last load read: the first file is used up and deleted, the second
    // loses its first twenty lines and keeps e30 to e49.
    files.RemoveBatchFromFile();
    ASSERT_EQ(files.Files().size(), 1u);
    EXPECT_NE(files.Files()[0].filename().string().find("_1.evb"), std::string::npos);
    // The list still holds e0 to e29 from the first load. Finding e30 at the front shows that a
    // load starts the list afresh and does not append.
    files.LoadEventsFromFileToList(30, sending, corrupted);
    EXPECT_EQ(sending.front().eventName, "e30");
    // Loading alone takes nothing off the disk: the twenty lines just read are still counted, and
    // stay until the next removal.
    EXPECT_EQ(files.LineCount(), 20u);
}

TEST(InHouseFiles, CorruptTornStrayAndOversizeLines) {
    Folder folder;
    fs::create_directories(folder.path);
    {
        // The inner block closes both streams, so their text has reached the disk before the
        // provider opens the folder.
        std::ofstream f(folder.path / "eventbatch_2020_01_01_T_00_00_00_000_0.evb");
        // Five lines in order: letters, an empty one, an empty object, the event e0, and a torn
        // one without a line break, as a write cut short would leave it.
        f << "plain letters\n\n{}\n" << analytics::EventLine(Events(0, 1)[0]) << "\n{\"eventName\":\"torn";
        std::ofstream stray(folder.path / "notes.txt");
        stray << analytics::EventLine(Events(99, 1)[0]) << "\n";
    }
    auto files = Provider(folder.path, 4096);
    files.Initialize();
    ASSERT_EQ(files.Files().size(), 1u);  // the stray file is not an event file
    auto more = Events(1, 1);
    files.CacheBatches(more);  // after the torn line, on a line of its own
    // With 5000 characters of data this event cannot fit a file capped at 4096 bytes. It is
    // dropped and taken off the list, since keeping it would leave it waiting for a file that can
    // never hold it.
    EventInfo huge{"big", std::string(5000, 'x'), "t"};
    std::vector<EventInfo> oversize{huge};
    files.CacheBatches(oversize);
    EXPECT_TRUE(oversize.empty());
    std::vector<EventInfo> sending;
    std::vector<std::string> corrupted;
    files.LoadEventsFromFileToList(30, sending, corrupted);
    EXPECT_EQ(Names(sending), (std::vector<std::string>{"", "e0", "e1"}));  // an empty object is an event
    EXPECT_EQ(corrupted.size(), 3u);                                        // letters, the empty line, the torn line
    // The corrupted lines count as read and go together with the three events. If they stayed, the
    // file could never become empty and the same lines would come back with the next load.
    files.RemoveBatchFromFile();
    EXPECT_TRUE(files.Files().empty());
    EXPECT_TRUE(fs::exists(folder.path / "notes.txt"));
}

// The pipeline, its loop on a thread of its own and (useMultiThread off) on the main loop.
class Pipeline : public ::testing::TestWithParam<bool> {
protected:
    // The server has to start first, because the builder takes its address. If the start fails,
    // the test body is not run.
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        builder = TestBuilder(server.Url());
        requests = std::make_shared<auth::AuthorizedHttpRequestService>(sender, builder, user, user, watchdog);
    }

    // Each call gives a new element over the same user, request service and folder. Calling it
    // twice in one test stands for two runs of the game that share the files on disk.
    std::shared_ptr<analytics::InHouseAnalyticsElement> Element() {
        auto settings = std::make_shared<InHouseAnalyticsSettings>();
        settings->eventSystemUpdatePeriod = 5;
        settings->useMultiThread = GetParam();
        auto element = std::make_shared<analytics::InHouseAnalyticsElement>(
            user, requests, nullptr, builder, settings,
            std::make_shared<analytics::InHouseAnalyticsStorage>(analytics::InHouseAnalyticsStorage{folder.path}));
        return element;
    }

    // The login goes through the plain sender, as there is no token yet for the authorized service
    // to use. It then stores the token pair and the account in the shared user, where the elements
    // find them.
    void LogIn() {
        auth::AuthorizedHttpRequestData data("");
        nlohmann::ordered_json c = nlohmann::ordered_json::object();
        for (const char* key : {"installation_token", "facebook_access_token", "device_id", "application_id",
                                "appsflyer_id", "version", "language", "platform"})
            c[key] = std::string(key) == "facebook_access_token" ? "" : "x";
        c["install_date"] = 1;
        c["is_old"] = false;
        c["campaign"] = "";
        c["traffic_type"] = "";
        data.AddRoute("api/secure/login/device").AddContent(c);
        auto answer = AwaitReal(driver, sender->RequestJson(builder->Build(data), {}));
        ASSERT_TRUE(answer.Ok());
        const auto& d = (*answer.Response)["data"];
        user->UpdateToken(be::TokenPair::CreateTokenPair(d["accessToken"], d["refreshToken"]));
        user->UpdateAccounts({be::UserInfo{d["accounts"][0]["userId"].get<int>()}});
    }

    // Counts through a second provider of its own, so the number shows what has reached the files
    // and not what the element still holds in memory.
    std::size_t LinesOnDisk() {
        auto files = Provider(folder.path / "event_stream");
        files.Initialize();
        return files.LineCount();
    }

    // Names come in the order in which the server took the events, so comparing the whole list
    // checks order, losses and duplicates at once.
    std::vector<std::string> Delivered() {
        std::vector<std::string> out;
        for (const auto& e : server.Events()) out.push_back(e["event_name"].get<std::string>());
        return out;
    }

    // Login is left to LogIn() alone; a request from the service to log in again does nothing
    // here.
    class NoWatchdog : public be::ILoginWatchdog {
    public:
        void Run(be::LoginInfo) override {}
        void RunAgain() override {}
    };

    Folder folder;
    tessaline::testing::EngineDriver driver;
    LocalBackend server{TestServerOptions()};
    // The engine sender: its retry waits run on the test's frames, not in real time.
    std::shared_ptr<be::IHttpRequestService> sender = std::make_shared<http::HttpService>();
    std::shared_ptr<auth::AuthorizedRequestBuilder> builder;
    std::shared_ptr<auth::UserService> user = std::make_shared<auth::UserService>();
    std::shared_ptr<NoWatchdog> watchdog = std::make_shared<NoWatchdog>();
    std::shared_ptr<auth::AuthorizedHttpRequestService> requests;
};

TEST_P(Pipeline, OfflineEventsAreOnDiskAndALaterRunDeliversThemOnce) {
    {
        auto element = Element();
        // Sent before Initialize has given a session number. The event must be held, not lost, and
        // arrives later with session_id "0", while those sent after it carry "3".
        element->SendEvent("before_init", nlohmann::ordered_json::object());
        element->Initialize({"af", 3});
        for (int i = 0; i < 6; ++i) element->SendEvent("e" + std::to_string(i), {{"n", i}, {"b", true}});
        // On disk while logged out, before any shutdown: a kill here keeps them.
        ASSERT_TRUE(RunUntilReal(driver, [&] { return LinesOnDisk() == 7; }));
        EXPECT_TRUE(server.Events().empty());
        // The first run has to let go of the files before a second element opens the same folder.
        element->Dispose();
    }
    LogIn();
    auto element = Element();
    element->Initialize({"af", 4});
    element->SendEvent("later", nlohmann::ordered_json::object());
    // Seven events from the first run's files and one from this run.
    ASSERT_TRUE(RunUntilReal(driver, [&] { return server.Events().size() == 8; }));
    EXPECT_EQ(Delivered(), (std::vector<std::string>{"before_init", "e0", "e1", "e2", "e3", "e4", "e5", "later"}));
    const auto first = server.Events()[0];
    // The event value travels as a string that holds JSON, so it is parsed a second time. The
    // values inside are strings too: the session is "0" and true becomes "True".
    EXPECT_EQ(nlohmann::json::parse(first["event_value"].get<std::string>())["session_id"], "0");
    EXPECT_EQ(first["user_id"], "1");
    const auto second = nlohmann::json::parse(server.Events()[1]["event_value"].get<std::string>());
    EXPECT_EQ(second["b"], "True");
    EXPECT_EQ(second["session_id"], "3");
    // The server counts an event before its line is cut from the file, so the empty disk is waited
    // for separately. The further run after it gives a second delivery the time to show up.
    ASSERT_TRUE(RunUntilReal(driver, [&] { return LinesOnDisk() == 0; }));
    driver.RunFor(200);
    EXPECT_EQ(server.Events().size(), 8u);
    element->Dispose();
}

TEST_P(Pipeline, FailedSendsKeepEventsAndRefusedBatchesAreDropped) {
    LogIn();
    auto element = Element();
    element->Initialize({"af", 1});
    // Each fault is used up by one call, so three calls fail and the fourth delivers the event,
    // which has to survive until then.
    server.PushFault("api/event/log", Fault{500});
    server.PushFault("api/event/log", Fault{500});
    server.PushFault("api/event/log", Fault{500});
    element->SendEvent("kept", nlohmann::ordered_json::object());
    ASSERT_TRUE(RunUntilReal(driver, [&] { return server.Events().size() == 1; }));
    EXPECT_EQ(Delivered(), (std::vector<std::string>{"kept"}));
    server.PushFault("api/event/log", Fault{400});
    element->SendEvent("refused", nlohmann::ordered_json::object());
    // The fifth call is the refused one: three failures, one delivery, then the 400. Waiting for
    // it keeps "after" out of the refused batch, with which it would be dropped.
    ASSERT_TRUE(RunUntilReal(driver, [&] { return server.JournalOf("api/event/log").size() >= 5; }));
    element->SendEvent("after", nlohmann::ordered_json::object());
    ASSERT_TRUE(RunUntilReal(driver, [&] { return server.Events().size() == 2; }));
    EXPECT_EQ(Delivered(), (std::vector<std::string>{"kept", "after"}));
    element->Dispose();
}

TEST_P(Pipeline, TokenExpiryMidStreamIsRefreshedAndTheBatchDeliveredOnce) {
    LogIn();
    auto element = Element();
    element->Initialize({"af", 1});
    element->SendEvent("one", nlohmann::ordered_json::object());
    // The first event is delivered before the tokens expire, so the expiry meets a pipeline that
    // is already running.
    ASSERT_TRUE(RunUntilReal(driver, [&] { return server.Events().size() == 1; }));
    server.ExpireAllAccessTokens();
    element->SendEvent("two", nlohmann::ordered_json::object());
    ASSERT_TRUE(RunUntilReal(driver, [&] { return server.Events().size() == 2; }));
    EXPECT_EQ(server.JournalOf("api/secure/refresh-token").size(), 1u);
    // A batch that was sent again after the refresh could arrive twice; running on lets such a
    // copy show in the list.
    driver.RunFor(200);
    EXPECT_EQ(Delivered(), (std::vector<std::string>{"one", "two"}));
    element->Dispose();
}

TEST_P(Pipeline, BackgroundAndDisposeWriteWhatIsHeld) {
    LogIn();
    auto element = Element();
    element->Initialize({"af", 1});
    engine::tasks::CancellationToken none;
    // The user is logged in and the server is up, so the pause is what keeps these events from
    // being sent. No frames run before Dispose, which therefore has to write the ten events
    // itself.
    element->OnPause(true, none);
    for (int i = 0; i < 10; ++i) element->SendEvent("q" + std::to_string(i), nlohmann::ordered_json::object());
    element->Dispose();
    EXPECT_EQ(LinesOnDisk(), 10u);
}

TEST_P(Pipeline, ClearEventsDeletesTheQueue) {
    auto element = Element();
    element->Initialize({"af", 1});
    // There is no login in this test, so the lines cannot leave the disk by delivery and only
    // ClearEvents accounts for the empty queue.
    for (int i = 0; i < 3; ++i) element->SendEvent("x", nlohmann::ordered_json::object());
    ASSERT_TRUE(RunUntilReal(driver, [&] { return LinesOnDisk() == 3; }));
    element->ClearEvents();
    ASSERT_TRUE(RunUntilReal(driver, [&] { return LinesOnDisk() == 0; }));
    element->Dispose();
    // Checked again after Dispose, which writes what is held and must not bring cleared events
    // back.
    EXPECT_EQ(LinesOnDisk(), 0u);
}

// Bool() gives false and true, so each test of the fixture runs once on the main loop and once on
// a thread of its own, under the names below.
INSTANTIATE_TEST_SUITE_P(Loop, Pipeline, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OwnThread" : "MainLoop"; });

}  // namespace
}  // namespace tessaline::services::backend
