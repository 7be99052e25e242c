#pragma once
// The dynamic floor strategy over the mediation stand-in (settings written to a scratch folder), with a scripted
// floor request or a given one, and the adapter's side that loads again after each show.
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "foundation/logging/log_manager.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "services/ads/floors/dynamic_floor.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::services::ads::floors::harness {

using tessaline::testing::EngineDriver;

// Keeps event names only and drops the parameters, so a test can count reports but not look into
// them.
struct QuietTracker : AdsAnalyticsTracker {
    QuietTracker() : AdsAnalyticsTracker(nullptr, std::make_shared<RevenueTrackerProvider>()) {}
    void Send(const std::string& name, const AdParams&, int) override { events.push_back(name); }
    std::vector<std::string> events;
};

// The floor request as the strategy asked it.
struct Asked {
    // Entries are built by position, so the fields must stay in the order RequestFloor pushes
    // them.
    double revenue;
    std::string adSource, advertisementType, requestType;
    int impressionNumber, impressionTry;
    std::string adUnitId;
};

// Answers from the script (then the last one again), each once `open` holds.
struct ScriptedApi : DynamicFloorApiService {
    ScriptedApi()
        : DynamicFloorApiService(std::make_shared<ApplovinFloorSettings>(), nullptr, nullptr, nullptr,
                                 std::make_shared<AdsSettings>()) {}
    engine::tasks::Task<DynamicFloorData> RequestFloor(double revenue, std::string adSource,
                                                       std::string advertisementType, std::string requestType,
                                                       int impressionNumber, int impressionTry, std::string adUnitId,
                                                       engine::tasks::CancellationToken) override {
        // Noted before the wait, so a test can examine the request while `open` still holds the
        // answer back.
        asked.push_back({revenue, adSource, advertisementType, requestType, impressionNumber, impressionTry, adUnitId});
        auto isOpen = [this] { return open; };
        co_await engine::tasks::WaitUntil(isOpen);
        // The script is read after the wait, so answers replaced while a request is held still
        // apply to it. A script of A, B gives A, B, B, B; an empty one gives Fail.
        DynamicFloorData answer = answers.empty() ? DynamicFloorData::Fail() : answers.front();
        if (answers.size() > 1) answers.pop_front();
        co_return answer;
    }
    std::vector<Asked> asked;
    std::deque<DynamicFloorData> answers{DynamicFloorData::Success("0.35", "r-1")};
    bool open = true;
};

// TryApply refuses every config, so the ids stay fixed for the whole test.
struct FixedUnits : IUnitsIdsProvider {
    bool TryApply(const AdsUnitIdsConfig*) override { return false; }
    std::string GetNoFloorInterstitialUnitId() override { return "plain"; }
    std::string GetDynamicInterstitialDynamicUnitId() override { return "dyn-inter"; }
    std::string GetDynamicRewardedDynamicUnitId() override { return "dyn-reward"; }
    std::string GetNoFloorRewardUnitId() override { return "plain"; }
    std::string GetBannerUnitId() override { return "banner"; }
};

struct NotingSdk : sdk::MediationSdk {
    using MediationSdk::MediationSdk;
    void Load(sdk::AdFormatKind format, const std::string& unitId) override {
        // Read before the base call, so the entry shows what this load carries and not a floor set
        // in answer to it.
        floorsAtLoad.push_back(UnitExtraParameter(unitId, DynamicFloorInvoker::BidFloorKey));
        MediationSdk::Load(format, unitId);
    }
    std::vector<std::string> floorsAtLoad;  // the unit's floor parameter at each load ("" before any)
};

// The adapter's side: a retry-load request loads again, as the element's new load cycle does.
struct Listener : mediation::IAdElementListener {
    AdsShowPayload GetPayload() override { return {}; }
    void AdElementRetryLoad() override {
        ++retries;
        // With no reload set, the request is only counted.
        if (reload) reload();
    }
    void AdElementLoadFailed() override { ++failed; }
    void AdElementLoadCompleted() override { ++completed; }
    int retries = 0, failed = 0, completed = 0;
    std::function<void()> reload;
};

// One invoker with all it depends on. The constructor leaves it initialized but not loading; a
// test begins with LoadToFill or with invoker->Load().
struct Dynamic {
    // `units`: the "units" object of the stand-in's settings.
    explicit Dynamic(const std::string& units, AdElementType type = AdElementType::Interstitial,
                     DynamicAdUnitConfig config = {}, std::shared_ptr<DynamicFloorApiService> floorApi = nullptr) {
        // A given service takes the place of the script; `api` then gets no requests and its
        // `asked` list stays empty.
        if (floorApi) realApi = std::move(floorApi);
        // The name holds only the process id, so keep one Dynamic alive at a time in a process: a
        // second would overwrite ads.json, and either destructor removes the folder.
        folder = std::filesystem::temp_directory_path() / ("tessaline-dynamic-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the SDK is built on the folder.
        std::ofstream(folder / "ads.json") << R"({"mediation": {"units": )" << units << "}}";
        platform::sdk::SdkPaths paths;
        paths.settingsDir = folder;
        sdk = std::make_shared<NotingSdk>(paths);
        sdk->InitializeSdk({"dyn-inter", "dyn-reward"});
        driver.RunUntil([&] { return sdk->IsInitialized(); }, 60);
        auto settings = std::make_shared<AdsSettings>();
        mediation::InvokerContext context;
        context.logger = foundation::logging::LogManager::GetLogger("Dynamic");
        // A plain pointer to a member: the listener must outlive the invoker, which the
        // declaration order below ensures.
        context.listener = &listener;
        context.eventIds = std::make_shared<AnalyticsEventIdProvider>(store);
        context.analytics = std::make_shared<mediation::AdElementsAnalytics>(tracker, store, settings);
        context.nameBuilder = std::make_shared<AdUnitNameBuilder>("Tessaline", "Android");
        context.elementType = type;
        context.sdk = sdk;
        DynamicFloorSettings floor;
        floor.androidPlatformKeys = {{"dyn-inter", "dyn-reward"}, "dyn-inter"};
        states = std::make_shared<AdsStatesService>(settings);
        invoker = std::make_unique<DynamicFloorInvoker>(context, floor, states, DynamicAdUnitConfigRuntime(config),
                                                        DynamicFloorServices{units_, realApi ? realApi : api, store});
        // Set before the first load, so a retry-load request already has somewhere to go.
        listener.reload = [this] { invoker->Load(); };
        invoker->Init(std::make_shared<NullAdsInfoUpdateCallback>());
    }
    ~Dynamic() {
        // The invoker goes first, while the folder, SDK and listener it works with still exist.
        invoker.reset();
        // With an error code, remove_all reports a file system error instead of throwing it out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Loads and waits for the fill.
    void LoadToFill() {
        // Taken before Load, so a fill reported inside the call counts, while fills of earlier
        // loads do not end the wait.
        const int before = listener.completed;
        invoker->Load();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(driver.RunUntil([&] { return listener.completed > before; }, 300));
    }
    void StartShow() {
        // Cleared first, or the result of an earlier show would end the wait in Show at once.
        shown.reset();
        // The coroutine takes what it needs as parameters, which live in its frame. Captures would
        // belong to the closure, which is gone once StartShow returns.
        auto run = [](DynamicFloorInvoker& i, std::optional<bool>& out) -> engine::tasks::Task<void> {
            out = co_await i.ShowAsync({});
        };
        run(*invoker, shown).Forget();
    }
    // Shows the loaded ad; the show's result once it has completed (none yet after maxFrames).
    std::optional<bool> Show(int maxFrames = 900) {
        StartShow();
        driver.RunUntil([&] { return shown.has_value(); }, maxFrames);
        return shown;
    }
    std::optional<bool> shown;

    // Declared first, so it is destroyed last, after the objects whose waits it drives.
    EngineDriver driver;
    std::filesystem::path folder;
    std::shared_ptr<NotingSdk> sdk;
    std::shared_ptr<platform::storage::MemoryKeyValueStore> store =
        std::make_shared<platform::storage::MemoryKeyValueStore>();
    std::shared_ptr<QuietTracker> tracker = std::make_shared<QuietTracker>();
    std::shared_ptr<FixedUnits> units_ = std::make_shared<FixedUnits>();
    std::shared_ptr<ScriptedApi> api = std::make_shared<ScriptedApi>();
    std::shared_ptr<DynamicFloorApiService> realApi;
    Listener listener;
    std::shared_ptr<AdsStatesService> states;
    std::unique_ptr<DynamicFloorInvoker> invoker;
};

}  // namespace tessaline::services::ads::floors::harness
