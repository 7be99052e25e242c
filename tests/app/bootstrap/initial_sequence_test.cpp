/*
 * Runs the start-up sequence, its parallel and background groups and several of its steps on an
 * engine driver, with fakes in place of the backend. The first tests use steps that write to a
 * shared journal, so the order of the lines shows what ran in turn, what overlapped and what an
 * exception cut short. The BackgroundFetch tests put login and the configuration fetch in one
 * background group and choose delays on either side of its time bound, which lies between 4900 and
 * 5100 ms. The remaining tests check the timeout per connection quality, the cached measurement
 * and a social SDK that fails to initialise.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/bootstrap/background_loading_provider.hpp"
#include "app/bootstrap/http_service_provider.hpp"
#include "app/bootstrap/initial_sequence_steps.hpp"
#include "app/bootstrap/initialization_state.hpp"
#include "app/bootstrap/processor_states.hpp"
#include "engine/tasks/scheduler.hpp"
#include "services/backend/least_login_watchdog.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::app::bootstrap {
namespace {

namespace tasks = engine::tasks;
using app::ports::backend::ConnectionQuality;
using app::ports::backend::ConnectionType;

// One journal is shared by the steps of a test, so lines from different steps land in one list in
// the order they were written.
struct Journal {
    std::vector<std::string> lines;
};

// Records its start and end; waits `delayMs` (0: completes at once) and may throw.
class FakeStep : public IInitialSequenceStep {
public:
    FakeStep(std::string name, std::shared_ptr<Journal> journal, int delayMs = 0, bool throws = false)
        : name_(std::move(name)), journal_(std::move(journal)), delayMs_(delayMs), throws_(throws) {}
    tasks::Task<void> Initialize(tasks::CancellationToken) override {
        // The coroutine frame holds its own reference, which keeps the journal alive across the
        // wait.
        auto journal = journal_;
        auto name = name_;
        journal->lines.push_back("start " + name);
        // With a delay of 0 nothing is awaited, so the step ends inside the call that starts it.
        if (delayMs_ > 0) co_await tasks::Delay(delayMs_);
        // Thrown after the wait and before the end line: a failed step leaves its start line in
        // the journal and no end line.
        if (throws_) throw engine::InvalidOperationException("step broke");
        journal->lines.push_back("end " + name);
    }

private:
    std::string name_;
    std::shared_ptr<Journal> journal_;
    int delayMs_;
    bool throws_;
};

std::shared_ptr<InitializationState> StateOver(InitialSequenceSteps steps) {
    return std::make_shared<InitializationState>(std::make_shared<InitialSequenceSteps>(std::move(steps)));
}

// B, C and D start together and end by their delays: D at once, C at 50 ms, B at 200 ms. E shows
// that the sequence waits for the slowest member of the group before it goes on.
TEST(InitialSequence, StepsRunInOrderAndTheParallelGroupInterleaves) {
    testing::EngineDriver driver;
    auto j = std::make_shared<Journal>();
    auto state = StateOver({
        std::make_shared<FakeStep>("A", j),
        std::make_shared<ParallelProcessorState>(InitialSequenceSteps{std::make_shared<FakeStep>("B", j, 200),
                                                                      std::make_shared<FakeStep>("C", j, 50),
                                                                      std::make_shared<FakeStep>("D", j)}),
        std::make_shared<FakeStep>("E", j),
    });
    state->Enter();
    // Steps that complete at once let the next start in the same frame.
    EXPECT_EQ(j->lines, (std::vector<std::string>{"start A", "end A", "start B", "start C", "start D", "end D"}));
    ASSERT_TRUE(driver.RunUntil([&] { return state->IsSequenceFinished(); }));
    EXPECT_EQ(j->lines, (std::vector<std::string>{"start A", "end A", "start B", "start C", "start D", "end D", "end C",
                                                  "end B", "start E", "end E"}));
}

// Covers a throw before any wait (Broken), after a wait (Late, 30 ms) and inside a parallel group
// (P1, 10 ms). P2 still ends at 20 ms, and B starts after that, so one failed member neither stops
// its neighbours nor ends the group early.
TEST(InitialSequence, AThrowingStepIsLoggedAndTheNextOnesStillRun) {
    testing::EngineDriver driver;
    auto j = std::make_shared<Journal>();
    auto state = StateOver({
        std::make_shared<FakeStep>("A", j),
        std::make_shared<FakeStep>("Broken", j, 0, true),
        std::make_shared<FakeStep>("Late", j, 30, true),
        std::make_shared<ParallelProcessorState>(InitialSequenceSteps{std::make_shared<FakeStep>("P1", j, 10, true),
                                                                      std::make_shared<FakeStep>("P2", j, 20)}),
        std::make_shared<FakeStep>("B", j),
    });
    state->Enter();
    ASSERT_TRUE(driver.RunUntil([&] { return state->IsSequenceFinished(); }));
    EXPECT_EQ(j->lines, (std::vector<std::string>{"start A", "end A", "start Broken", "start Late", "start P1",
                                                  "start P2", "end P2", "start B", "end B"}));
    // The exceptions were taken where the steps are awaited; none was left behind in a task that
    // nobody looked at.
    EXPECT_TRUE(driver.UnobservedErrors().empty());
}

TEST(BackgroundProcessor, StepsDoneWithinTheBoundKeepStartUpWaiting) {
    testing::EngineDriver driver;
    auto j = std::make_shared<Journal>();
    auto provider = std::make_shared<BackgroundLoadingProvider>();
    BackgroundProcessorState group(
        provider, {std::make_shared<FakeStep>("login", j, 1000), std::make_shared<FakeStep>("fetch", j, 2000)});
    auto task = group.Initialize({});
    // The steps run one after the other: login ends at 1000 ms and fetch at 1000 + 2000 = 3000 ms.
    // At 2900 ms the group must still be waiting; side by side the steps would have been done at
    // 2000 ms.
    driver.RunFor(2900);
    EXPECT_FALSE(task.IsCompleted());
    ASSERT_TRUE(driver.RunUntil([&] { return task.IsCompleted(); }, 30));
    EXPECT_FALSE(provider->IsBackgroundLoading());
    EXPECT_EQ(j->lines.back(), "end fetch");
}

TEST(BackgroundProcessor, TheBoundLetsStartUpGoOnWhileTheStepsRunOn) {
    testing::EngineDriver driver;
    auto j = std::make_shared<Journal>();
    auto provider = std::make_shared<BackgroundLoadingProvider>();
    int switched = 0;
    // Counts the notices, so that a second switch to the background would show as well as a
    // missing one.
    auto sub = provider->StateSwitchedToBackground().Subscribe([&] { ++switched; });
    auto group = std::make_shared<BackgroundProcessorState>(
        provider,
        InitialSequenceSteps{std::make_shared<FakeStep>("login", j, 6000), std::make_shared<FakeStep>("fetch", j)});
    auto task = group->Initialize({});
    driver.RunFor(4900);
    EXPECT_FALSE(task.IsCompleted());
    // 4900 + 200 = 5100 ms: the bound falls in this stretch, and the group's task completes
    // although login has 900 ms left.
    driver.RunFor(200);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(provider->IsBackgroundLoading());
    EXPECT_EQ(switched, 1);
    // Passing the bound does not start the next step early: fetch still waits for login.
    EXPECT_EQ(j->lines, (std::vector<std::string>{"start login"}));
    group.reset();  // nobody holds the group any more; its steps go on
    // 5100 + 1200 = 6300 ms is past the end of login at 6000 ms. Fetch has no delay and follows at
    // once.
    driver.RunFor(1200);
    EXPECT_EQ(j->lines, (std::vector<std::string>{"start login", "end login", "start fetch", "end fetch"}));
}

// The exception at 10 ms stays inside the group: its task ends successfully, and because that is
// well before the bound the provider never switches to background loading.
TEST(BackgroundProcessor, AFailedStepIsNotReportedAsCompleted) {
    testing::EngineDriver driver;
    auto j = std::make_shared<Journal>();
    auto provider = std::make_shared<BackgroundLoadingProvider>();
    BackgroundProcessorState group(provider, {std::make_shared<FakeStep>("login", j, 10, true)});
    auto task = group.Initialize({});
    ASSERT_TRUE(driver.RunUntil([&] { return task.IsCompleted(); }));
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_FALSE(provider->IsBackgroundLoading());
}

// ---- login and configuration fetch against the bound ----

class FakeLogin : public app::ports::backend::ILoginService {
public:
    int answerAfterMs = 0;
    bool authorises = true;
    bool throws = false;
    // Points at the flag in FakeUser. Login writes through it unchecked, so it must be set before
    // the first login; BackgroundFixture does that.
    bool* authorised = nullptr;
    app::ports::backend::LoginConfiguration lastConfiguration;
    tasks::Task<bool> Login(app::ports::backend::LoginInfo, tasks::CancellationToken,
                            app::ports::backend::LoginConfiguration configuration) override {
        lastConfiguration = configuration;
        if (answerAfterMs > 0) co_await tasks::Delay(answerAfterMs);
        *authorised = authorises;
        // Thrown after the flag is written, so the caller sees a failed login while the user
        // already counts as authorised.
        if (throws) throw std::runtime_error("login bookkeeping failed");
        co_return authorises;
    }
};

// The tests steer this fake through the authorisation flag alone; accounts and token stay null.
class FakeUser : public app::ports::backend::IUserService {
public:
    bool authorised = false;
    bool IsAuthorized() const override { return authorised; }
    std::shared_ptr<app::ports::backend::UserInfo> DefaultAccount() const override { return nullptr; }
    std::shared_ptr<const app::ports::backend::TokenPair> Token() const override { return nullptr; }
    std::shared_ptr<const std::vector<app::ports::backend::UserInfo>> Accounts() const override { return nullptr; }
};

class FakeSessions : public foundation::utils::session_tracker::ISessionsTracker {
public:
    int SessionNumber() const override { return 1; }
    void Initialize() override {}
};

class FakeAppsflyer : public app::ports::analytics::IAppsflyerService {
public:
    void Init() override {}
    std::string GetAppsFlyerId() const override { return "1700000000000-1234567"; }
};

class FakeRemote : public IRemoteSettingsInitialization {
public:
    int answerAfterMs = 0;
    int fetches = 0;
    // Starts at -1, which is no real timeout, so a fetch that never ran cannot pass for one with a
    // timeout.
    int timeoutSeconds = -1;
    // Whether the gate allowed applying when the response arrived.
    std::vector<bool> applied;
    tasks::Task<void> Initialize(std::shared_ptr<config::RemoteSettingsRoot>,
                                 std::shared_ptr<config::ConfigAdapter<config::RemoteSettingsRoot>>) override {
        co_return;
    }
    tasks::Task<bool> Fetch(std::shared_ptr<config::ConfigAdapter<config::RemoteSettingsRoot>>,
                            std::shared_ptr<app::ports::backend::IBackgroundUpdateConfigProvider> gate,
                            tasks::CancellationToken, app::ports::backend::RemoteSegmentationConfiguration c) override {
        // Counted before the wait, so a test can see a fetch that is still under way.
        ++fetches;
        timeoutSeconds = c.TimeoutSeconds;
        if (answerAfterMs > 0) co_await tasks::Delay(answerAfterMs);
        // The gate is asked after the wait, not when the fetch starts. A fetch sent at 4000 ms and
        // answered at 7000 ms therefore records the state after the bound.
        applied.push_back(gate->IsAvailableToUpdateConfig());
        co_return true;
    }
};

class FakeQuality : public app::ports::backend::INetworkQualityService {
public:
    ConnectionType type = ConnectionType::WiFi;
    ConnectionQuality quality = ConnectionQuality::High;
    // Goes up with each real measurement; a cached answer in HttpServiceProvider leaves it
    // unchanged.
    int measurements = 0;
    ConnectionType GetConnectionType() override { return type; }
    tasks::Task<ConnectionQuality> GetConnectionQuality() override {
        ++measurements;
        co_return quality;
    }
};

// Joins the real login and fetch steps to the fakes. Tests set the delays and flags on the fakes
// first and then start the group, since the fakes read them while the steps run.
struct BackgroundFixture {
    testing::EngineDriver driver;
    std::shared_ptr<FakeUser> user = std::make_shared<FakeUser>();
    std::shared_ptr<FakeLogin> login = std::make_shared<FakeLogin>();
    std::shared_ptr<FakeRemote> remote = std::make_shared<FakeRemote>();
    std::shared_ptr<FakeQuality> quality = std::make_shared<FakeQuality>();
    std::shared_ptr<BackgroundLoadingProvider> provider = std::make_shared<BackgroundLoadingProvider>();
    std::shared_ptr<tessaline::services::backend::LeastLoginWatchdog> watchdog =
        std::make_shared<tessaline::services::backend::LeastLoginWatchdog>();
    std::shared_ptr<RemoteConfigFetchState> fetch;
    std::shared_ptr<BackgroundProcessorState> group;

    BackgroundFixture() {
        // A login that authorises thereby changes what the fetch step sees when it asks the user
        // service.
        login->authorised = &user->authorised;
        auto appsflyer = std::make_shared<FakeAppsflyer>();
        auto loginState = std::make_shared<LoginState>(login, watchdog, std::make_shared<FakeSessions>(), appsflyer);
        // The fetch step gets the same provider that the group switches, so both agree on whether
        // start-up has already gone on.
        fetch = std::make_shared<RemoteConfigFetchState>(user, remote, provider,
                                                         std::make_shared<HttpServiceProvider>(quality));
        // Login has to stand before the fetch, which depends on the authorisation that login
        // leaves behind.
        group = std::make_shared<BackgroundProcessorState>(provider, InitialSequenceSteps{loginState, fetch});
    }
};

TEST(BackgroundFetch, AConfigurationInTimeIsApplied) {
    BackgroundFixture f;
    f.login->answerAfterMs = 1000;
    f.remote->answerAfterMs = 2000;
    auto task = f.group->Initialize({});
    // Login and fetch together take 1000 + 2000 = 3000 ms, inside the bound, so the gate is still
    // open when the response arrives.
    ASSERT_TRUE(f.driver.RunUntil([&] { return task.IsCompleted(); }, 400));
    EXPECT_FALSE(f.provider->IsBackgroundLoading());
    EXPECT_EQ(f.remote->applied, std::vector<bool>{true});
    // FakeQuality answers High unless a test changes it, so the timeout for High is the one that
    // reaches the fetch.
    EXPECT_EQ(f.remote->timeoutSeconds, HttpServiceProvider::HighTimeoutSec);
    EXPECT_EQ(f.watchdog->runs, 1);
    EXPECT_FALSE(f.login->lastConfiguration.RetryService == nullptr);
}

TEST(BackgroundFetch, ALoginAfterTheBoundFetchesWithUpdatesRestricted) {
    BackgroundFixture f;
    f.login->answerAfterMs = 6000;
    auto task = f.group->Initialize({});
    // At 5100 ms the bound has passed but login runs until 6000 ms, so no fetch has been sent. By
    // 6100 ms login is done and the fetch, which has no delay here, finds the gate closed.
    f.driver.RunFor(5100);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(f.provider->IsBackgroundLoading());
    EXPECT_EQ(f.remote->fetches, 0);
    f.driver.RunFor(1000);
    EXPECT_EQ(f.remote->applied, std::vector<bool>{false});
}

TEST(BackgroundFetch, AFetchAnsweredAfterTheBoundIsOnlyCached) {
    BackgroundFixture f;
    f.login->answerAfterMs = 4000;
    f.remote->answerAfterMs = 3000;
    auto task = f.group->Initialize({});
    // The fetch starts at 4000 ms, before the bound, and is answered at 7000 ms, after it. The
    // checks at 4500 and 7500 ms lie on either side of that answer.
    f.driver.RunFor(4500);
    EXPECT_EQ(f.remote->fetches, 1);
    f.driver.RunFor(3000);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(f.remote->applied, std::vector<bool>{false});
    // The gate stays closed after the response, so a later update is held back too.
    EXPECT_FALSE(f.fetch->UpdateInfoProvider()->IsAvailableToUpdateConfig());
}

TEST(BackgroundFetch, ALoginThatThrowsStillLetsTheFetchRun) {
    BackgroundFixture f;
    f.login->throws = true;
    auto task = f.group->Initialize({});
    ASSERT_TRUE(f.driver.RunUntil([&] { return task.IsCompleted(); }));
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    // The fetch goes by the user's authorisation flag, which was set before the throw, and not by
    // the outcome of the login task.
    EXPECT_EQ(f.remote->fetches, 1);
}

TEST(BackgroundFetch, NotAuthorisedSendsNoFetch) {
    BackgroundFixture f;
    f.login->authorises = false;
    auto task = f.group->Initialize({});
    ASSERT_TRUE(f.driver.RunUntil([&] { return task.IsCompleted(); }));
    // The fetch step ends without calling the remote at all, while the watchdog has run as it does
    // after a good login.
    EXPECT_EQ(f.remote->fetches, 0);
    EXPECT_EQ(f.watchdog->runs, 1);
}

TEST(HttpServiceProvider, TimeoutByQualityAndTheCachedMeasurement) {
    // The worse the connection, the longer the wait. An undetermined quality gets the same 20
    // seconds as the worst one.
    const std::vector<std::pair<ConnectionQuality, int>> table = {
        {ConnectionQuality::Ultra, 5}, {ConnectionQuality::High, 7},     {ConnectionQuality::Medium, 10},
        {ConnectionQuality::Low, 15},  {ConnectionQuality::VeryLow, 20}, {ConnectionQuality::NotDetermined, 20}};
    for (auto [quality, seconds] : table) EXPECT_EQ(HttpServiceProvider::TimeoutFor(quality), seconds);

    testing::EngineDriver driver;
    // The fake answers without suspending, so Result can be read straight away and no frame has to
    // run.
    auto quality = std::make_shared<FakeQuality>();
    HttpServiceProvider provider(quality);
    // The cached type is Undefined until GetConnectionType is asked: both calls measure.
    EXPECT_EQ(provider.GetRecommendedTimeout().Result(), 7);
    EXPECT_EQ(provider.GetRecommendedTimeout().Result(), 7);
    EXPECT_EQ(quality->measurements, 2);
    // From here the provider knows WiFi, which is what the fake still reports, so the next quality
    // request reuses the stored measurement and the count stays at 2.
    provider.GetConnectionType();
    provider.GetConnectionQuality().Result();
    EXPECT_EQ(quality->measurements, 2);
    // The reported type no longer matches the stored one, which makes the stored quality stale and
    // forces a third measurement.
    quality->type = ConnectionType::Mobile;
    provider.GetConnectionQuality().Result();
    EXPECT_EQ(quality->measurements, 3);
}

TEST(FacebookInitState, AFailedInitialisationIsAWarningAndTheStepEnds) {
    testing::EngineDriver driver;
    class FailingSdk : public platform::sdk::social::SocialSdk {
    public:
        FailingSdk() : SocialSdk(platform::sdk::SdkPaths{}) {}
        // Reports the end of the attempt without marking the SDK as initialised, which is how the
        // step can tell a failure from a success.
        void Init(std::function<void()> done) override { done(); }
        void ActivateApp() override { ++activations; }
        int activations = 0;
    };
    auto sdk = std::make_shared<FailingSdk>();
    FacebookInitState step(sdk);
    auto task = step.Initialize({});
    // No frame was run: the step ends inside Initialize, and the app is not activated on an SDK
    // that did not come up.
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(sdk->activations, 0);
}

}  // namespace
}  // namespace tessaline::app::bootstrap
