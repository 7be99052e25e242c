// The ads core on the manual clock: the load cycle's retry pauses, the chooser between rewarded and
// interstitial, the banner's shown flag, the ads-active flag, and the revenue queue.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/exceptions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "services/ads/ads_core/ad_unit_name_builder.hpp"
#include "services/ads/ads_core/base_ad_element.hpp"
#include "services/ads/ads_core/base_ads_service.hpp"
#include "services/ads/ads_core/base_marketing_events_system.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::services::ads {
namespace {

using tessaline::testing::EngineDriver;

// The events the trackers send, by name.
struct RecordingTracker : AdsAnalyticsTracker {
    // Send is overridden below without a call to the base, so an event ends in the containers of
    // this struct and goes no further than that.
    RecordingTracker() : AdsAnalyticsTracker(nullptr, std::make_shared<RevenueTrackerProvider>()) {}
    // The lock guards the three containers together. events keeps each send in its order, repeats
    // included, while last and flagsOf hold only the latest values for a name: two ad_impression
    // sends leave two entries in events and one in last.
    void Send(const std::string& name, const AdParams& params, int flags) override {
        std::lock_guard guard(lock);
        events.push_back(name);
        last[name] = params;
        flagsOf[name] = flags;
    }
    // Returns a copy made under the lock, so a test can walk it while further sends arrive. last
    // and flagsOf have no such reader and are read directly once the sends are over.
    std::vector<std::string> Events() {
        std::lock_guard guard(lock);
        return events;
    }
    std::mutex lock;
    std::vector<std::string> events;
    std::map<std::string, AdParams> last;
    std::map<std::string, int> flagsOf;
};

// An element whose loads are counted and whose shows answer as told.
class TestElement : public BaseAdElement {
public:
    // The event id provider sits on a memory store made for this element alone. states is the
    // object that the elements of one fixture share, which is how a test sees an element's
    // progress from outside.
    TestElement(AdElementType type, std::shared_ptr<AdsStatesService> states)
        : BaseAdElement(
              foundation::logging::LogManager::GetLogger("TestElement"), std::make_shared<DependedNetworkProvider>(),
              std::make_shared<AnalyticsEventIdProvider>(std::make_shared<platform::storage::MemoryKeyValueStore>()),
              std::move(states)),
          _type(type) {}
    bool IsReady() const override { return ready; }
    AdElementType GetAdElementType() const override { return _type; }
    // Points into info itself, so the pointer is good only until info is cleared; null while the
    // test has set no info.
    const AdElementInfo* GetAdElementInfo() const override { return info ? &*info : nullptr; }
    AdParams GetAdNeededAnalyticsParams(const std::string& placement) override { return {{"placement", placement}}; }
    std::vector<std::string> GetUnitIds() override { return {}; }
    void Init(std::shared_ptr<IAdsInfoUpdateCallback>) override {}
    void Hide() override { ++hides; }
    // Starts the retry pause and returns at once. The pause then runs on the driver's clock, so
    // nothing is loaded again until the test runs frames.
    void LoadFailed() { OnLoadFailed().Forget(); }
    void LoadComplete() { OnLoadComplete(); }

    bool ready = false;
    std::optional<AdElementInfo> info;
    std::vector<double> loadTimes;  // seconds of unscaled time
    std::vector<AdsShowPayload> shown;
    int bannerShows = 0, hides = 0;
    bool throwOnShow = false;
    // Without a clock each load is recorded at 0.0, so loadTimes tells pauses apart only in a test
    // that sets this.
    std::function<double()> now;

protected:
    std::string LogTag() const override { return "[TestElement]"; }
    std::string UnitId() override { return "unit"; }
    std::string BaseUnitId() override { return "unit"; }
    // The base part runs first, as it would for a real element; the time is added after it, one
    // entry per load, so the size of loadTimes is also the number of loads.
    void InternalLoad() override {
        BaseAdElement::InternalLoad();
        loadTimes.push_back(now ? now() : 0.0);
    }
    // The banner's way to the screen, kept apart from the awaited show below: a banner raises
    // bannerShows and leaves shown empty.
    void InternalShow() override { ++bannerShows; }
    // The co_return makes this a coroutine, so the throw does not leave the call itself but is
    // kept in the task and comes out where the task is awaited. Payload is copied as it stands at
    // the show, with whatever the service changed in it on the way.
    engine::tasks::Task<bool> InternalShowAsync(engine::tasks::CancellationToken) override {
        if (throwOnShow) throw engine::InvalidOperationException("the ad broke");
        shown.push_back(Payload);
        co_return true;
    }

private:
    AdElementType _type;
};

// Only the revenue and the network matter to the chooser's cases, so the other fields are fixed.
// The currency given here is the one expected later in the inter_win_rewarded event.
AdElementInfo Info(double revenue, const std::string& network) {
    return AdElementInfo(network, "", "INTER", "AppLovin", "unit", "USD", "", revenue, "", "", "c", 0, "", "");
}

struct Core : BaseAdsService {
    Core(std::shared_ptr<AdsSettings> settings, std::vector<std::shared_ptr<IAdsElement>> elements,
         std::shared_ptr<AdsAnalyticsTracker> tracker, std::shared_ptr<AdsSessionTracker> session,
         std::shared_ptr<AdsStatesService> states)
        : BaseAdsService(settings, std::move(elements), std::move(tracker), std::make_shared<DependedNetworkProvider>(),
                         std::move(session), nullptr, foundation::logging::LogManager::GetLogger("Core"),
                         std::move(states), nullptr) {}
    // No network SDK is started: the elements are handed over complete, and the tests call the
    // service directly.
    void InternalInit() override {}
};

// The member order is the build order: states needs settings, the elements need states, and core
// takes all of them, so it stands last. The driver comes first and therefore outlives everything
// that may still wait on its clock.
struct CoreFixture {
    EngineDriver driver;
    std::shared_ptr<AdsSettings> settings = std::make_shared<AdsSettings>();
    std::shared_ptr<AdsStatesService> states = std::make_shared<AdsStatesService>(settings);
    std::shared_ptr<TestElement> inter = std::make_shared<TestElement>(AdElementType::Interstitial, states);
    std::shared_ptr<TestElement> rewarded = std::make_shared<TestElement>(AdElementType::Rewarded, states);
    std::shared_ptr<TestElement> banner = std::make_shared<TestElement>(AdElementType::Banner, states);
    std::shared_ptr<RecordingTracker> tracker = std::make_shared<RecordingTracker>();
    std::shared_ptr<AdsSessionTracker> session = std::make_shared<AdsSessionTracker>(nullptr, nullptr);
    Core core{settings, {inter, rewarded, banner}, tracker, session, states};

    // Asks for a rewarded ad and gives the call two frames to finish. An empty result means it is
    // still waiting, which is different from false, the answer that no ad was shown.
    std::optional<bool> Rewarded() {
        std::optional<bool> result;
        // The core and the result come in as parameters and not as captures: a coroutine's
        // parameters live in its frame, while captures live in the lambda object and would be gone
        // if that ended before the coroutine resumed.
        auto run = [](Core& c, std::optional<bool>& out) -> engine::tasks::Task<void> {
            out = co_await c.ShowRewardedVideoAsync(AdsShowPayload("hint", "id", "Default", 3), {});
        };
        run(core, result).Forget();
        driver.RunFrames(2);
        return result;
    }
};

// Each round fails the load under way and waits for the next one, so the gap between two entries
// of loadTimes is the pause. The clock moves only while the driver runs, which makes the gaps
// exact to about a frame.
TEST(AdElementLoadCycle, FailedLoadsRetryAfterGrowingPausesAndASuccessStartsOver) {
    EngineDriver driver;
    auto states = std::make_shared<AdsStatesService>(std::make_shared<AdsSettings>());
    TestElement element(AdElementType::Rewarded, states);
    element.now = [&] { return driver.GetTime().unscaledTime(); };
    element.Load().Forget();
    element.Load().Forget();  // a cycle is under way: only logged
    ASSERT_EQ(element.loadTimes.size(), 1u);
    // In seconds: the pause doubles from 2 up to 64 and then stays there, which the second 64
    // proves.
    const std::vector<double> pauses{2, 4, 8, 16, 32, 64, 64};
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        element.LoadFailed();
        element.LoadFailed();  // a pause is running: no second one, no extra load
        // The limit counts frames: 60 * 70 is 70 s at 60 frames a second, enough for the longest
        // pause of 64 s. The size is compared for equality, so two loads in the same frame would
        // pass over the awaited count and fail the check after it.
        driver.RunUntil([&] { return element.loadTimes.size() == i + 2; }, 60 * 70);
        ASSERT_EQ(element.loadTimes.size(), i + 2);
        // A pause can end only on a frame, so the gap may be slightly longer than the pause; 0.05
        // s leaves room for that.
        EXPECT_NEAR(element.loadTimes[i + 1] - element.loadTimes[i], pauses[i], 0.05) << "retry " << i + 1;
        EXPECT_EQ(states->RewardState, AdsStates::Loading);
    }
    element.LoadComplete();
    EXPECT_EQ(states->RewardState, AdsStates::LoadedSuccess);
    EXPECT_FALSE(element.IsLoadingStarted());
    // The success has reset the pause, so this failure waits 2 s and not another 64. The clock has
    // stood still since the last retry, hence the gap between the last two loads is the pause
    // alone. The count is 1 first load, 7 retries and this one, 9 in all.
    element.LoadFailed();
    driver.RunUntil([&] { return element.loadTimes.size() == pauses.size() + 2; }, 60 * 5);
    EXPECT_NEAR(element.loadTimes.back() - element.loadTimes[element.loadTimes.size() - 2], 2, 0.05);
}

TEST(AdsElementsComparer, RewardedRequestsAreServedByTheRightFormat) {
    struct Case {
        // These three go to the compare config in this order. The first lets a ready interstitial
        // stand in for a rewarded ad that is not ready, the second compares revenues when both are
        // ready, the third decides whether the swap is reported.
        const char* name;
        bool selectActive, selectProfitable, showAnalytics;
        bool rewardedReady, interReady;
        double rewardedRevenue, interRevenue;
        // Of the interstitial only; the rewarded ad has the same network in each case.
        const char* interNetwork;
        std::optional<bool> result;
        const char* shownBy;  // "inter", "rewarded" or ""
        // The complete list in the order sent: the report of the swap comes before the report of
        // the ad that is then needed. It is empty where nothing can be shown.
        std::vector<std::string> events;
    };
    // Each rule has a case on both sides. 0.002 against 0.001 lets the interstitial win, 0.002
    // against 0.002 does not, so it must pay strictly more. The last case has the winning revenues
    // again but a network that is left out of the comparison, spelled in mixed case to show that
    // letter case does not matter.
    const std::vector<Case> cases{
        {"active swap reported",
         true,
         false,
         true,
         false,
         true,
         0.001,
         0.002,
         "AppLovin",
         true,
         "inter",
         {"inter_instead_rewarded", "inter_needed"}},
        {"active swap unreported",
         true,
         false,
         false,
         false,
         true,
         0.001,
         0.002,
         "AppLovin",
         true,
         "inter",
         {"inter_needed"}},
        {"neither ready", true, false, true, false, false, 0.001, 0.002, "AppLovin", false, "", {}},
        {"no active selection", false, false, true, false, true, 0.001, 0.002, "AppLovin", false, "", {}},
        {"the better paying interstitial",
         false,
         true,
         true,
         true,
         true,
         0.001,
         0.002,
         "AppLovin",
         true,
         "inter",
         {"inter_win_rewarded", "inter_needed"}},
        {"equal revenues keep the rewarded ad",
         false,
         true,
         true,
         true,
         true,
         0.002,
         0.002,
         "AppLovin",
         true,
         "rewarded",
         {"rewarded_needed"}},
        {"an excluded network skips the comparison",
         false,
         true,
         true,
         true,
         true,
         0.001,
         0.002,
         "fAcEbOoK",
         true,
         "rewarded",
         {"rewarded_needed"}},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case, so no events, shows or states carry over from the case before.
        CoreFixture f;
        f.core.SetAdvertisingSelectionConfig(
            AdsElementsCompareConfig(c.selectActive, c.selectProfitable, c.showAnalytics, nullptr, true));
        f.rewarded->ready = c.rewardedReady;
        f.inter->ready = c.interReady;
        f.rewarded->info = Info(c.rewardedRevenue, "AppLovin");
        f.inter->info = Info(c.interRevenue, c.interNetwork);
        EXPECT_EQ(f.Rewarded(), c.result) << c.name;
        EXPECT_EQ(f.tracker->Events(), c.events) << c.name;
        const std::string shownBy = !f.inter->shown.empty() ? "inter" : !f.rewarded->shown.empty() ? "rewarded" : "";
        EXPECT_EQ(shownBy, c.shownBy) << c.name;
        // The placement type follows the request and not the format: an interstitial that stands
        // in for a rewarded ad still carries "reward". Only a direct interstitial request carries
        // "inter", as the next test shows.
        for (auto* e : {f.inter.get(), f.rewarded.get()})
            for (const auto& p : e->shown) EXPECT_EQ(p.AdPlacementType, "reward") << c.name;
        // True in one case only, the better paying interstitial. count is asked first because
        // operator[] on the map would add the name.
        if (f.tracker->last.count("inter_win_rewarded")) {
            const auto& p = f.tracker->last["inter_win_rewarded"];
            EXPECT_EQ(p["inter_revenue"], 0.002);
            EXPECT_EQ(p["rewarded_revenue"], 0.001);
            EXPECT_EQ(p["currency"], "USD");
            EXPECT_EQ(f.tracker->flagsOf["inter_win_rewarded"], 9);
        }
    }
}

// No frame is run here: both answers are there as soon as the call returns, false because the
// interstitial is not ready and then true because the test element's show finishes at once. A
// request that cannot be served sends no event either.
TEST(BaseAdsService, InterstitialNotReadyAnswersFalseWithoutReport) {
    CoreFixture f;
    std::optional<bool> result;
    auto run = [](Core& c, std::optional<bool>& out) -> engine::tasks::Task<void> {
        out = co_await c.ShowInterstitialAsync(AdsShowPayload("GameFinish", "id", "Default", 3), {});
    };
    run(f.core, result).Forget();
    EXPECT_EQ(result, false);
    EXPECT_TRUE(f.tracker->Events().empty());
    f.inter->ready = true;
    run(f.core, result).Forget();
    EXPECT_EQ(result, true);
    ASSERT_EQ(f.inter->shown.size(), 1u);
    EXPECT_EQ(f.inter->shown[0].AdPlacementType, "inter");
}

// The service remembers whether the banner is up and passes on only a change: two shows reach the
// element once, two hides once, and the show after them counts again. The element's ready flag
// stays false throughout, so a banner is shown without it.
TEST(BaseAdsService, BannerIsShownOnceUntilHidden) {
    CoreFixture f;
    f.core.ShowBanner();
    f.core.ShowBanner();
    EXPECT_EQ(f.banner->bannerShows, 1);
    f.core.HideBanner();
    f.core.HideBanner();
    EXPECT_EQ(f.banner->hides, 1);
    f.core.ShowBanner();
    EXPECT_EQ(f.banner->bannerShows, 2);
}

// The error must reach the caller and still leave the session with no ad active; the flag has to
// be cleared on the throwing path as well as on the normal one.
TEST(BaseAdsService, AShowThatFailsClearsTheAdsActiveFlag) {
    CoreFixture f;
    f.inter->ready = true;
    f.inter->throwOnShow = true;
    bool failed = false;
    auto run = [](Core& c, bool& out) -> engine::tasks::Task<void> {
        // Caught inside the coroutine, because after Forget nobody awaits the task and the test
        // could not see the error.
        try {
            co_await c.ShowInterstitialAsync(AdsShowPayload("GameFinish", "id", "Default", 3), {});
        } catch (const engine::InvalidOperationException&) {
            out = true;
        }
    };
    run(f.core, failed).Forget();
    EXPECT_TRUE(failed);
    EXPECT_FALSE(f.session->IsAdsActive());
}

// Index 0 is the high floor and 1 the middle one; 2 already stands for no floor, and so does an
// index past it or below zero.
TEST(AdsStatesService, FloorIndicesBeyondTheLadderMeanNoFloor) {
    AdsStatesService states(std::make_shared<AdsSettings>());
    for (auto [index, state] : std::vector<std::pair<int, AdsStates>>{{0, AdsStates::LoadingFloorHigh},
                                                                      {1, AdsStates::LoadingFloorMid},
                                                                      {2, AdsStates::LoadingFloorNo},
                                                                      {7, AdsStates::LoadingFloorNo},
                                                                      {-1, AdsStates::LoadingFloorNo}}) {
        states.SetFloorState(AdElementType::Interstitial, index);
        EXPECT_EQ(states.InterState, state) << index;
    }
}

TEST(AdUnitNameBuilder, FloorNamesFollowTheLadderAndTheBannerHasNone) {
    AdUnitNameBuilder names("Tessaline", "Android");
    EXPECT_EQ(names.BuildAdUnitName(AdElementType::Interstitial), "Tessaline Android Interstitial");
    // The 5 is outside the ladder and is ignored, so the name keeps the middle floor set just
    // before. An element type whose floor was never set gets no suffix, as the check above shows.
    names.SetInterFloorName(1);
    names.SetInterFloorName(5);
    names.SetRewardFloorName(0);
    EXPECT_EQ(names.BuildAdUnitName(AdElementType::Interstitial), "Tessaline Android Interstitial Mid Floor");
    EXPECT_EQ(names.BuildAdUnitName(AdElementType::Rewarded), "Tessaline Android Rewarded High Floor");
    EXPECT_EQ(names.BuildAdUnitName(AdElementType::Banner), "Tessaline Android Banner");
    // The platform's name is translated for iOS, while "Android" goes into the unit name
    // unchanged.
    EXPECT_EQ(AdUnitNameBuilder("Tessaline", "IPhonePlayer").BuildAdUnitName(AdElementType::Banner),
              "Tessaline iOS Banner");
    // A value outside the enum is refused with an exception, so no unit gets a made-up name.
    EXPECT_THROW(names.BuildAdUnitName(static_cast<AdElementType>(9)), engine::ArgumentOutOfRangeException);
}

// ---- revenue queue ----

RevenueInfo Paid(const std::string& unit, double revenue) {
    // The unit's name is in both parameter sets, as it tells impressions apart; the revenue is
    // only in the paid set, and goes once more as a plain number to the RevenueInfo.
    AdParams paid{{"ad_unit_name", unit}, {"value", revenue}};
    AdParams impression{{"ad_unit_name", unit}};
    return RevenueInfo("AdImpression", paid, impression, AdParams::object(), revenue, AdParams::object(), {}, {});
}

// Drains by hand: Init is not called, so no timer empties the queue between two steps.
TEST(RevenueQueue, AnImpressionIsReportedOncePerDrain) {
    auto tracker = std::make_shared<RecordingTracker>();
    BaseMarketingEventsSystem system(tracker, foundation::logging::LogManager::GetLogger("Revenue"));
    auto count = [&](const char* name) {
        // One copy for both iterators; two calls of Events would give iterators into two different
        // vectors.
        auto e = tracker->Events();
        return std::count(e.begin(), e.end(), name);
    };
    // Within one interval: the near-identical second report is dropped; another unit is not.
    system.AddNewPaidInfo(Paid("a", 0.0012));
    system.AddNewPaidInfo(Paid("a", 0.0012));
    // The same parameters as the first report, but the plain revenue is larger by 0.0000000004.
    // That still counts as the same impression.
    AdParams shifted{{"ad_unit_name", "a"}, {"value", 0.0012}};
    system.AddNewPaidInfo(RevenueInfo("AdImpression", shifted, AdParams{{"ad_unit_name", "a"}}, AdParams::object(),
                                      0.0012000004, AdParams::object(), {}, {}));
    system.AddNewPaidInfo(Paid("b", 0.0012));
    // Of four reports two are left, one for "a" and one for "b". Each sends three events, so each
    // name is counted twice.
    system.ProcessNewAdInfo();
    EXPECT_EQ(count("ad_revenue_paid"), 2);
    EXPECT_EQ(count("ad_impression"), 2);
    EXPECT_EQ(count("AdImpression"), 2);
    EXPECT_EQ(tracker->flagsOf["AdImpression"], 4);
    // The next interval reports the same impression again.
    system.AddNewPaidInfo(Paid("a", 0.0012));
    // The drain has also forgotten what it has seen: "a" with the same revenue is new again and
    // brings the count from 2 to 3.
    system.ProcessNewAdInfo();
    EXPECT_EQ(count("ad_revenue_paid"), 3);
}

// One thread adds while this one drains without a pause, so adding and draining meet at as many
// points as possible. The exact count depends on timing; the test holds it between two bounds.
TEST(RevenueQueue, ReportsFromAnotherThreadWhileDrainingAreNeitherLostNorDoubled) {
    auto tracker = std::make_shared<RecordingTracker>();
    BaseMarketingEventsSystem system(tracker, foundation::logging::LogManager::GetLogger("Revenue"));
    constexpr int kImpressions = 400;
    std::atomic<bool> done{false};
    std::thread reporter([&] {
        for (int i = 0; i < kImpressions; ++i) {
            // Each impression arrives twice, as a racing duplicate callback.
            system.AddNewPaidInfo(Paid("u" + std::to_string(i), 0.001));
            system.AddNewPaidInfo(Paid("u" + std::to_string(i), 0.001));
        }
        // Set after the last add, so the draining loop cannot stop before all reports were handed
        // over.
        done = true;
    });
    while (!done) system.ProcessNewAdInfo();
    reporter.join();
    // The loop may see done right after a drain that missed the last reports, so one more drain
    // after the join takes what is left.
    system.ProcessNewAdInfo();
    std::set<std::string> units;
    int paid = 0;
    for (const auto& name : tracker->Events()) paid += name == "ad_revenue_paid";
    // A duplicate that lands after its original was drained is a later report; never more than two.
    EXPECT_GE(paid, kImpressions);
    // 400 if each duplicate met its original in the queue, 800 if each came after the drain. Fewer
    // would mean a lost report, more a doubled one.
    EXPECT_LE(paid, 2 * kImpressions);
    EXPECT_EQ(system.QueuedCount(), 0u);
}

TEST(RevenueQueue, TheLoopDrainsEverySecondAndSurvivesAFailingSend) {
    EngineDriver driver;
    // Fails for one unit and only at the paid event. It throws before the recording, so the failed
    // send leaves no trace in events.
    struct Throwing : RecordingTracker {
        void Send(const std::string& name, const AdParams& params, int flags) override {
            // params is const, and operator[] on a const object must not be asked for a key that
            // is missing, so contains comes first.
            if (params.contains("ad_unit_name") && params["ad_unit_name"] == "bad" && name == "ad_revenue_paid")
                throw std::runtime_error("send failed");
            RecordingTracker::Send(name, params, flags);
        }
    };
    auto tracker = std::make_shared<Throwing>();
    BaseMarketingEventsSystem system(tracker, foundation::logging::LogManager::GetLogger("Revenue"));
    // Starts the loop that drains on the driver's clock; from here on the test only adds reports
    // and lets time pass.
    system.Init();
    system.AddNewPaidInfo(Paid("bad", 0.001));
    system.AddNewPaidInfo(Paid("good", 0.001));
    // 500 ms is short of the first drain, 1100 ms is past it. The three events are those of
    // "good": the failure ended the report of "bad" with its two other events, but not the drain.
    driver.RunFor(500);
    EXPECT_TRUE(tracker->Events().empty());
    driver.RunFor(600);
    EXPECT_EQ(tracker->Events(), (std::vector<std::string>{"ad_revenue_paid", "ad_impression", "AdImpression"}));
    system.AddNewPaidInfo(Paid("later", 0.001));
    // Now at 2200 ms, past the second drain. Three more events make 6, so the loop lived on after
    // the exception.
    driver.RunFor(1100);
    EXPECT_EQ(tracker->Events().size(), 6u);
}

}  // namespace
}  // namespace tessaline::services::ads
