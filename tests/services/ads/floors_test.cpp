// The floor strategies on the manual clock: the levels ladder with its pause list, the floor service's choice of
// strategy per format, and the dynamic floor's pause policies.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "foundation/logging/log_manager.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "services/ads/floors/floor_strategies.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::services::ads::floors {
namespace {

using tessaline::testing::EngineDriver;

// Only the names are kept; the ladder test counts the load failure reports among them.
struct QuietTracker : AdsAnalyticsTracker {
    QuietTracker() : AdsAnalyticsTracker(nullptr, std::make_shared<RevenueTrackerProvider>()) {}
    void Send(const std::string& name, const AdParams&, int) override { events.push_back(name); }
    std::vector<std::string> events;
};

// The stand-in, with the units answering as the test says and every load noted with its time.
struct NotingSdk : sdk::MediationSdk {
    // Holds the driver by reference, so the driver must outlive the SDK; Ladder declares it first
    // for that.
    NotingSdk(const platform::sdk::SdkPaths& paths, EngineDriver& d) : MediationSdk(paths), driver(d) {}
    void Load(sdk::AdFormatKind format, const std::string& unitId) override {
        // Noted before the base call, so the entries stay in order even if an answer inside it led
        // to another load. Seconds become whole milliseconds, rounded by the added half: 0.5004 s
        // gives 500.9, cut to 500.
        loads.emplace_back(unitId, static_cast<int>(driver.GetTime().unscaledTime() * 1000 + 0.5));
        MediationSdk::Load(format, unitId);
    }
    EngineDriver& driver;
    std::vector<std::pair<std::string, int>> loads;
};

// Counts and does nothing more: a retry-load request starts no new load here, unlike a listener
// that reloads.
struct Listener : mediation::IAdElementListener {
    AdsShowPayload GetPayload() override { return {}; }
    void AdElementRetryLoad() override { ++retries; }
    void AdElementLoadFailed() override { ++failed; }
    void AdElementLoadCompleted() override { ++completed; }
    int retries = 0, failed = 0, completed = 0;
};

// Everything a levels invoker needs except the invoker itself. Each test builds that after the
// Ladder, so it is destroyed first and the context's plain pointer to the listener stays valid
// throughout.
struct Ladder {
    explicit Ladder(const std::string& fill) {
        // Named by process id alone, so Ladders must not overlap in one process; a test that needs
        // two keeps each in its own block.
        folder = std::filesystem::temp_directory_path() / ("tessaline-floor-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The same answer serves every unit without an entry of its own, with no latency:
        // Ladder("204") writes "fill": ["204"]. The stream closes with the statement, before the
        // SDK is built on the folder.
        std::ofstream(folder / "ads.json")
            << R"({"mediation": {"units": {"default": {"fill": [")" << fill << R"("], "latency_ms": 0}}}})";
        platform::sdk::SdkPaths paths;
        paths.settingsDir = folder;
        sdk = std::make_shared<NotingSdk>(paths, driver);
        auto store = std::make_shared<platform::storage::MemoryKeyValueStore>();
        auto settings = std::make_shared<AdsSettings>();
        context.logger = foundation::logging::LogManager::GetLogger("Ladder");
        context.listener = &listener;
        context.eventIds = std::make_shared<AnalyticsEventIdProvider>(store);
        context.analytics = std::make_shared<mediation::AdElementsAnalytics>(tracker, store, settings);
        context.nameBuilder = std::make_shared<AdUnitNameBuilder>("Tessaline", "Android");
        context.elementType = AdElementType::Interstitial;
        context.sdk = sdk;
        // The rungs from top to bottom for the "Android" the tests pass to the invoker. "control"
        // is kept apart from them and does not turn up among the ladder's loads.
        floor.platformFloorKeys = {{"Android", {"high", "mid", "no"}, "control"}};
        // The values work as milliseconds, whatever the field is called: the ladder test measures
        // gaps near 500 and 1000 ms.
        floor.retrySeconds = {500, 1000, 2000};
        states = std::make_shared<AdsStatesService>(settings);
    }
    ~Ladder() {
        // The error code keeps a file system error from being thrown out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    EngineDriver driver;
    std::filesystem::path folder;
    std::shared_ptr<NotingSdk> sdk;
    std::shared_ptr<QuietTracker> tracker = std::make_shared<QuietTracker>();
    Listener listener;
    mediation::InvokerContext context;
    FloorSettings floor;
    std::shared_ptr<AdsStatesService> states;
};

// Three passes over three units make nine loads, with a pause after the first pass and after the
// second. The third pass ends in the failure report to the listener.
TEST(LevelsFloor, NoFillWalksTheLadderThenPausesFromTheListThenGivesUp) {
    Ladder l("204");
    LevelsFloorInvoker invoker(l.context, l.floor, l.states, "Android");
    invoker.Init(std::make_shared<NullAdsInfoUpdateCallback>());
    invoker.Load();
    l.driver.RunUntil([&] { return l.listener.failed > 0; }, 60 * 10);
    std::vector<std::string> units;
    for (const auto& [unit, ms] : l.sdk->loads) units.push_back(unit);
    EXPECT_EQ(units, (std::vector<std::string>{"high", "mid", "no", "high", "mid", "no", "high", "mid", "no"}));
    ASSERT_EQ(l.sdk->loads.size(), 9u);
    // A pause of 500 ms, then 1000 ms; the last entry (2000) is never waited.
    EXPECT_NEAR(l.sdk->loads[3].second - l.sdk->loads[2].second, 500, 40);
    // Loads 2 and 5 are the bottom rung, 3 and 6 the top rung after each pause. The tolerance of
    // 40 ms leaves room for a clock that moves in frames.
    EXPECT_NEAR(l.sdk->loads[6].second - l.sdk->loads[5].second, 1000, 40);
    EXPECT_EQ(l.listener.failed, 1);
    // A failure report for each time the bottom of the ladder gave nothing.
    EXPECT_EQ(std::count(l.tracker->events.begin(), l.tracker->events.end(), "ad_interstitial_load_failed"), 3);
    // The invoker changes the name builder and the states service it shares with the context, so
    // both still show the last rung loaded, "no".
    EXPECT_EQ(l.context.nameBuilder->BuildAdUnitName(AdElementType::Interstitial),
              "Tessaline Android Interstitial No Floor");
    EXPECT_EQ(l.states->InterState, AdsStates::LoadingFloorNo);
}

TEST(LevelsFloor, AnotherErrorLeavesTheLadderAtOnceAndAFillStopsIt) {
    {
        // A code other than the no-fill: one load on the top rung, then the failure, with neither
        // a lower rung nor a pause.
        Ladder l("-5001");
        LevelsFloorInvoker invoker(l.context, l.floor, l.states, "Android");
        invoker.Init(std::make_shared<NullAdsInfoUpdateCallback>());
        invoker.Load();
        l.driver.RunUntil([&] { return l.listener.failed > 0; }, 60);
        ASSERT_EQ(l.sdk->loads.size(), 1u);
        EXPECT_EQ(l.listener.failed, 1);
    }
    {
        // A fill on the top rung ends the walk, and UnitId names the unit that filled.
        Ladder l("fill");
        LevelsFloorInvoker invoker(l.context, l.floor, l.states, "Android");
        invoker.Init(std::make_shared<NullAdsInfoUpdateCallback>());
        invoker.Load();
        l.driver.RunUntil([&] { return l.listener.completed > 0; }, 60);
        EXPECT_EQ(invoker.UnitId(), "high");
        EXPECT_EQ(l.sdk->loads.size(), 1u);
    }
}

// The interstitial has keys for "IPhonePlayer" only, so on "Android" it gets NoFloor although the
// configuration asks for Control. The rewarded format has "Android" keys and gets the Levels it
// asks for.
TEST(ApplovinFloorService, StrategiesNeedKeysForTheRunningPlatform) {
    EngineDriver driver;
    auto settings = std::make_shared<ApplovinFloorSettings>();
    settings->enableFloorLogic = true;
    settings->interstitialFloorSettings.platformFloorKeys = {{"IPhonePlayer", {"a"}, "control-ios"}};
    settings->rewardedFloorSettings.platformFloorKeys = {{"Android", {"r1", "r2"}, "control-android"}};
    auto sdk = std::make_shared<sdk::MediationSdk>(platform::sdk::SdkPaths{});
    ApplovinFloorService service(settings, sdk, std::make_shared<AdsSettings>(), "Android");
    service.Initialize(AdsFloorLogicConfig(true, FloorType::Control, FloorType::Levels, std::nullopt, false));
    EXPECT_EQ(service.InterstitialFloorType(), FloorType::NoFloor);
    EXPECT_EQ(service.RewardedFloorType(), FloorType::Levels);
    service.SetExtraParams();
    EXPECT_EQ(sdk->UnitExtraParameter("r1", "disable_auto_retries"), "true");
    EXPECT_EQ(sdk->UnitExtraParameter("r2", "disable_auto_retries"), "true");
    // A parameter that was not set reads as "", so this shows the other platform's unit was left
    // alone.
    EXPECT_EQ(sdk->UnitExtraParameter("control-ios", "disable_auto_retries"), "");
    // Not activated by the configuration: no floor for either.
    service.Initialize(AdsFloorLogicConfig(false, FloorType::Control, FloorType::Levels, std::nullopt, false));
    // The second Initialize replaces the earlier choice: Levels does not carry over.
    EXPECT_EQ(service.RewardedFloorType(), FloorType::NoFloor);
}

TEST(DynamicFloorPauses, PoliciesAndOnePauseAtATime) {
    DynamicExponentialRetry exponential;
    DynamicListRetry list({5, 30});
    // Powers of two capped at 60: index 5 gives 32, index 6 would give 64 and is cut to 60.
    const std::vector<int> exp{1, 2, 4, 8, 16, 32, 60, 60};
    for (int i = 0; i < static_cast<int>(exp.size()); ++i) EXPECT_EQ(exponential.GetRetryInSeconds(i), exp[i]) << i;
    // Past its end the list repeats the last entry, so index 2 and above give 30.
    const std::vector<int> listed{5, 30, 30, 30};
    for (int i = 0; i < static_cast<int>(listed.size()); ++i) EXPECT_EQ(list.GetRetryInSeconds(i), listed[i]) << i;
    // An index below zero takes the first entry instead of reading outside the list.
    EXPECT_EQ(list.GetRetryInSeconds(-3), 5);

    EngineDriver driver;
    DynamicRetryService retry(foundation::logging::LogManager::GetLogger("Retry"),
                              std::make_unique<DynamicListRetry>(std::vector<int>{5, 30}));
    std::optional<bool> first, second;
    // The service and the result come in as parameters and not as captures, so the coroutine's
    // frame does not depend on the closure.
    auto run = [](DynamicRetryService& r, std::optional<bool>& out) -> engine::tasks::Task<void> {
        out = co_await r.TryStartRetry();
    };
    run(retry, first).Forget();
    run(retry, second).Forget();
    // Refused at once: the result is there before the driver has moved, because the first call's
    // pause is still running.
    EXPECT_EQ(second, false);
    // 4.9 s is just short of the first entry, 5 s; the next 200 ms pass it.
    driver.RunFor(4900);
    EXPECT_FALSE(first.has_value());
    driver.RunFor(200);
    EXPECT_EQ(first, true);
    // Only the finished pause counts; the refused call left the count alone.
    EXPECT_EQ(retry.RetryCount(), 1);
    // Disposal ends a running pause as refused.
    std::optional<bool> third;
    run(retry, third).Forget();
    retry.InternalDispose();
    // Two frames are far shorter than either listed pause, so it is not the clock that ends this
    // one.
    driver.RunFrames(2);
    EXPECT_EQ(third, false);
}

}  // namespace
}  // namespace tessaline::services::ads::floors
