// The testers' debug console in the running game: the corner button opens it over any screen, it lists the
// actions in their order, and each action has its effect through the game's own services (the mediation stand-in,
// the ads front's switches and comparer, the local notifications, the analytics router's in-house destination,
// the login state and the stores of the installation token). Without the debug tools none of it exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ports/analytics/i_analytics_service.hpp"
#include "app/ports/backend/i_user_service.hpp"
#include "debug/console/debug_console.hpp"
#include "debug/console/debug_console_opener.hpp"
#include "debug/console/debug_console_screen.hpp"
#include "debug/game_debugger.hpp"
#include "foundation/storage/i_native_storage_service.hpp"
#include "platform/time/manual_clock.hpp"
#include "screens/dialogs/pause_dialog.hpp"
#include "services/ads/mediation/ad_screen_host.hpp"
#include "services/ads/mediation/applovin_ads_service.hpp"
#include "services/backend/auth/installation_token_provider.hpp"
#include "support/analytics/analytics_recorder.hpp"
#include "services/backend/backend_test_support.hpp"
#include "support/composition/ads_flow_fixture.hpp"

namespace tessaline::debug {
namespace {

namespace keys = app::content::screen_keys;
using platform::time::DateTime;
using platform::time::DateTimeKind;

// The full expected list, compared as a whole with both DebugConsole::Names() and the buttons
// built on the screen, so a renamed, added or reordered action fails the first test. The same
// strings are the object names that Pick taps.
const std::vector<std::string> kActionNames = {"MAX Debug",
                                               "MAX inter",
                                               "MAX reward",
                                               "MAX banner",
                                               "Disable Inters",
                                               "Disable Rewarded",
                                               "Disable banners",
                                               "Schedule 10 seconds notification",
                                               "Schedule 30 seconds notification",
                                               "Schedule 60 seconds notification",
                                               "Send 1 event",
                                               "Send 50 events with delay 1 seconds",
                                               "Send 100 events with delay 0.2 seconds",
                                               "Enable select active ads",
                                               "Disable select active ads",
                                               "Enable profitable ads",
                                               "Disable profitable ads",
                                               "Enable new ads analytics",
                                               "Disable new ads analytics",
                                               "Clear Login Token Information",
                                               "Clear Saved Installation Token"};

// A platform store that keeps what it is given, so a deletion shows.
class MemoryNativeStorage : public foundation::storage::INativeStorageService {
public:
    // Overwrites an earlier value and reports success, so no test here meets a refused save.
    bool TrySave(std::string_view key, std::string_view value) override {
        values[std::string(key)] = std::string(value);
        return true;
    }
    // erase returns how many entries went, so deleting an absent key answers false.
    bool TryDelete(std::string_view key) override { return values.erase(std::string(key)) > 0; }
    // An absent key gives a false result with empty text, which keeps it apart from a stored empty
    // value, whose flag is true.
    foundation::storage::StorageResult GetFrom(std::string_view key) override {
        auto it = values.find(std::string(key));
        return it == values.end() ? foundation::storage::StorageResult(false, "")
                                  : foundation::storage::StorageResult(true, it->second);
    }
    std::map<std::string, std::string> values;
};

// The whole game with its debug tools, driven by taps. Configure swaps in what the tests observe:
// an analytics recorder, a fixed clock and an in-memory platform store. The helpers below then act
// through the console and read the effects back from the game's services.
class DebugConsoleFlowTest : public testing::AdsFlowFixture {
protected:
    // The base bindings go in first, since the clock resolved here comes from them and must be a
    // ManualClock. The zone is set before the time because `now` is a Local value: 10:42:17 has to
    // mean Berlin time, which the notification test expects with its June offset of +02:00.
    void Configure(engine::di::Container& c) override {
        AdsFlowFixture::Configure(c);
        analytics = std::make_unique<testing::AnalyticsRecorder>(c);
        auto clock = std::dynamic_pointer_cast<platform::time::ManualClock>(c.Resolve<platform::time::IClock>());
        ASSERT_NE(clock, nullptr);
        clock->SetTimeZone("Europe/Berlin");
        clock->SetNow(now);
        // Bound as an instance, so the test's own pointer and the game see the same map: a test
        // can seed a value or watch it vanish.
        c.Override<foundation::storage::INativeStorageService>().FromInstance(native);
    }
    void Release() override {
        // The recorder was built on the container, so it is dropped after the base has released
        // its part.
        AdsFlowFixture::Release();
        analytics.reset();
    }

    // A returning player past the ads' minimum level, on the main menu.
    void StartGame() {
        ReturningPlayer(6);
        Start();
        // Starting the game doesn't mean the ads are up. Waiting for their initialization here
        // lets the tests use ad actions and settings straight away.
        ASSERT_TRUE(Driver().RunUntil([&] { return Ads().initialized; }, 60 * 8));
    }
    testing::RecordingAdsFront& Ads() { return app->Ads(); }
    // Resolved anew at each call and dereferenced unchecked, so call it after the game has started
    // with its debug tools on.
    DebugConsoleOpener& Opener() { return *app->Container().Resolve<DebugConsoleOpener>(); }
    services::ads::mediation::AdScreenHost& Host() {
        return *app->Container().Resolve<services::ads::mediation::AdScreenHost>();
    }
    void OpenConsole() {
        Tap(DebugConsoleOpener::kButtonName);
        // The opener counts as open right after the tap, before the screen has faded in; the
        // frames that follow let the fade finish before the buttons are tapped. A failed assertion
        // leaves this helper, not the calling test.
        ASSERT_TRUE(Opener().IsOpen());
        Driver().RunFrames(12);  // faded in
    }
    // Taps the action's button on the console (opened first when needed).
    void Pick(const std::string& action) {
        // Checking first lets tests chain picks without caring whether the previous action left
        // the console open. The tap names the console as its root, so an object of the same name
        // elsewhere isn't hit.
        if (!Opener().IsOpen()) OpenConsole();
        Tap(action, DebugConsoleScreen::kName);
    }
    // Asked from the service at each call, so a check made after a Pick reads the settings that
    // the pick left behind.
    const auto& Comparer() {
        return app->Container().Resolve<services::ads::mediation::ApplovinAdsService>()->SelectionConfig();
    }
    // Matches by prefix, so it takes in the single "Test events" as well as numbered ones such as
    // "Test events 0", in the order recorded.
    std::vector<std::string> TestEventNames() {
        std::vector<std::string> names;
        for (const auto& e : analytics->Events())
            if (e.name.rfind(GameDebugger::TestEventName, 0) == 0) names.push_back(e.name);
        return names;
    }
    // Hides the fixture's Records, hence the qualified call inside. An empty placement counts all
    // records of the call, and the short circuit then never reads "placement", which matters for
    // calls that may carry no such field, such as ShowMediationDebugger.
    int Records(const std::string& sdk, const std::string& call, const std::string& placement = {}) {
        int n = 0;
        for (const auto& r : AdsFlowFixture::Records(sdk, call)) n += placement.empty() || r["placement"] == placement;
        return n;
    }

    // The start of all expected fire times. With 17 seconds on the clock, a 60-second delay
    // crosses into the next minute: 10:42:17 becomes 10:43:17.
    DateTime now = DateTime(2026, 6, 10, 10, 42, 17, DateTimeKind::Local);
    // Created with the fixture rather than in Configure, so a test can put values in before the
    // game starts.
    std::shared_ptr<MemoryNativeStorage> native = std::make_shared<MemoryNativeStorage>();
    // Empty until Configure, because the recorder needs the container.
    std::unique_ptr<testing::AnalyticsRecorder> analytics;
};

TEST_F(DebugConsoleFlowTest, TheCornerButtonOpensTheConsoleWithTheActionsInOrderOverTheMenuAndTheLevel) {
    StartGame();
    EXPECT_EQ(app->Container().Resolve<DebugConsole>()->Names(), kActionNames);
    ASSERT_NE(Opener().Button(), nullptr);
    EXPECT_FALSE(Opener().IsOpen());

    OpenConsole();
    auto* console = Opener().Console();
    std::vector<std::string> listed;
    // The console's children also hold things that aren't actions. Keeping buttons and leaving out
    // the close button and the backdrop yields the action buttons in child order, which is the
    // order compared.
    for (const auto& child : console->GetSceneObject().ChildrenView())
        if (child->GetComponent<engine::ui::Button>() && child->GetName() != DebugConsoleScreen::kCloseName &&
            child->GetName() != "backdrop")
            listed.push_back(child->GetName());
    EXPECT_EQ(listed, kActionNames);
    EXPECT_EQ(console->Status(), "Pick an action");
    Shot("debug_console");

    Pick("Send 1 event");
    EXPECT_EQ(console->Status(), "Ran \"Send 1 event\"");
    EXPECT_EQ(TestEventNames(), std::vector<std::string>{"Test events"});
    Tap(DebugConsoleScreen::kCloseName, DebugConsoleScreen::kName);
    EXPECT_FALSE(Opener().IsOpen());
    // Closing flips IsOpen at once, but the screen object goes later; these frames give it time to
    // disappear.
    Driver().RunFrames(30);
    EXPECT_EQ(Object(DebugConsoleScreen::kName), nullptr);

    // In a level the console covers the field: a drag over it joins no tiles.
    EnterLevel();
    OpenConsole();
    // The chain dragged is a correct one that would join tiles if it reached the field, so an
    // unchanged tile count shows that the console took the input.
    const auto before = Tiles();
    Drag(CorrectChain(2));
    EXPECT_EQ(Tiles().size(), before.size());
    EXPECT_TRUE(Opener().IsOpen());
    Pick("Send 1 event");
    // Two in total: one sent from the menu and one from the level.
    EXPECT_EQ(TestEventNames().size(), 2u);
}

TEST_F(DebugConsoleFlowTest, TheTestEventReachesTheInHouseDestinationOnlyWithItsFourParameters) {
    StartGame();
    Pick("Send 1 event");
    auto event = analytics->Last("Test events");
    ASSERT_TRUE(event.has_value());
    // Compared for equality, not tested as a bit, so an event that also carried another
    // destination's flag would fail.
    EXPECT_EQ(event->flags, app::ports::analytics::InHouse);
    for (const char* key : {"param 1", "param 2", "param 3", "param 4"}) EXPECT_EQ(event->Text(key), "test param");
    // Gives the other destinations a few frames to write, so that the absence checked next isn't
    // merely a matter of looking too early.
    Driver().RunFrames(5);
    for (const char* sdk : {"app_analytics", "attribution", "byte_brew"})
        for (const auto& line : app->SdkRecord(sdk))
            EXPECT_EQ(line.find("Test events"), std::string::npos) << sdk << ": " << line;
}

TEST_F(DebugConsoleFlowTest, TheEventSeriesSendOnTheMainLoopWithWaitsOfRealTime) {
    StartGame();
    // Game time runs at half speed: the waits count real time, not game time or frames.
    Driver().Loop().GetTime().SetTimeScale(0.5f);
    // Each test event with the unscaled time at which it was sent; the gaps between these times
    // are what the test measures.
    std::vector<std::pair<std::string, double>> sent;
    auto invoker = app->Container().Resolve<app::ports::analytics::IAnalyticsEventInfoInvoker>();
    // The handler captures `sent` by reference, so its id is kept and it is removed before the
    // test ends.
    const int hook = invoker->AddEventInvoked([&](const app::ports::analytics::AnalyticEventInfo& info) {
        if (info.Name.rfind(GameDebugger::TestEventName, 0) == 0)
            sent.emplace_back(info.Name, Driver().GetTime().unscaledTime());
    });
    struct Series {
        const char* action;
        int count;
        double step;
    };
    for (const Series& s : {Series{"Send 50 events with delay 1 seconds", 50, 1.0},
                            Series{"Send 100 events with delay 0.2 seconds", 100, 0.2}}) {
        sent.clear();
        Pick(s.action);
        // The first event goes out with the tap itself, ahead of any wait, and numbering starts at
        // 0.
        ASSERT_EQ(sent.size(), 1u) << s.action;
        EXPECT_EQ(sent[0].first, "Test events 0");
        // Stops 50 ms short of the first wait, at 950 ms or 150 ms, when no second event may have
        // come.
        Driver().RunFor(static_cast<int>(s.step * 1000) - 50);
        EXPECT_EQ(sent.size(), 1u) << s.action;
        // Long enough for the last wait too, so nothing from this series falls into the next one's
        // list. For 50 events, the last is due at 49 s and the series ends at 50 s, while the
        // total run is 0.95 + 50.5 = 51.45 s.
        Driver().RunFor(static_cast<int>(s.count * s.step * 1000) + 500);
        ASSERT_EQ(static_cast<int>(sent.size()), s.count) << s.action;
        EXPECT_EQ(sent.back().first, "Test events " + std::to_string(s.count - 1));
        // Events can go out only on a frame, so a gap may miss its step by one frame of 1/60 s.
        // Waits counted in game time would double at this time scale, giving 2 s instead of 1 s,
        // far outside that margin.
        for (std::size_t i = 1; i < sent.size(); ++i)
            EXPECT_NEAR(sent[i].second - sent[i - 1].second, s.step, 1.0 / 60 + 1e-6) << s.action << " " << i;
    }

    // The series ends one wait after its last event; two run side by side.
    auto debugger = app->Container().Resolve<GameDebugger>();
    sent.clear();
    // Called directly rather than through the console, because the test needs the returned tasks
    // to see when a series completes.
    auto first = debugger->SendAnalyticsEventWithQuickDelay();
    auto second = debugger->SendAnalyticsEventWithQuickDelay();
    EXPECT_EQ(sent.size(), 2u);
    // 99 waits of 200 ms put the hundredth event of each series at 19.8 s. At 19.81 s all 200 are
    // sent, yet the tasks are still in their final wait, which ends at 20 s.
    Driver().RunFor(99 * 200 + 10);
    EXPECT_EQ(sent.size(), 200u);
    EXPECT_FALSE(first.IsCompleted());
    Driver().RunFor(200);
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_TRUE(second.IsCompleted());
    // Must come before `sent` goes out of scope, since the handler writes to it.
    invoker->RemoveEventInvoked(hook);
}

TEST_F(DebugConsoleFlowTest, TheScheduledNotificationsFireAfterTheirSecondsWithTheirTitleAndBody) {
    StartGame();
    struct Case {
        const char* action;
        const char* body;
        const char* fireTime;
    };
    // The manual clock stays at `now`, so every case counts from 10:42:17 however many frames the
    // earlier ones took. The offset in the expected text also checks the time zone.
    for (const Case& c :
         {Case{"Schedule 10 seconds notification", "Description notification with 10", "2026-06-10T10:42:27+02:00"},
          Case{"Schedule 30 seconds notification", "Description notification with 30", "2026-06-10T10:42:47+02:00"},
          Case{"Schedule 60 seconds notification", "Description notification with 60", "2026-06-10T10:43:17+02:00"}}) {
        Pick(c.action);
        // The record grows with each case, so the newest entry is the one this pick made.
        auto sends = AdsFlowFixture::Records("notifications", "SendNotification");
        ASSERT_FALSE(sends.empty()) << c.action;
        const auto& last = sends.back();
        EXPECT_EQ(last["title"], "Custom notification") << c.action;
        EXPECT_EQ(last["text"], c.body);
        EXPECT_EQ(last["fire_time"], c.fireTime);
        EXPECT_EQ(last["channel"], "channel_id");
    }
}

TEST_F(DebugConsoleFlowTest, TheComparerSwitchesSendEveryFlagStartingFromOn) {
    StartGame();
    // The shipped remote settings: active selection on, profitable selection and its analytics off.
    EXPECT_TRUE(Comparer().SelectActiveAds);
    // These two start off, yet the first step below expects them on. The switches hold their own
    // state, which starts with all three on, and send it whole.
    EXPECT_FALSE(Comparer().SelectProfitable);
    EXPECT_FALSE(Comparer().ShowSelectAnalytics);
    struct Step {
        const char* action;
        bool active, profitable, analytics;
    };
    // The steps build on one another, so their order matters. Disabling active selection sends
    // false, true, true, replacing the shipped true, false, false; after that each step changes
    // one flag and carries the other two along.
    for (const Step& s :
         {Step{"Disable select active ads", false, true, true}, Step{"Disable profitable ads", false, false, true},
          Step{"Disable new ads analytics", false, false, false}, Step{"Enable select active ads", true, false, false},
          Step{"Enable profitable ads", true, true, false}, Step{"Enable new ads analytics", true, true, true}}) {
        Pick(s.action);
        EXPECT_EQ(Comparer().SelectActiveAds, s.active) << s.action;
        EXPECT_EQ(Comparer().SelectProfitable, s.profitable) << s.action;
        EXPECT_EQ(Comparer().ShowSelectAnalytics, s.analytics) << s.action;
        // The network exclusion travels with the same settings and must survive each switch: still
        // active, with the list that an empty addition gives.
        EXPECT_TRUE(Comparer().IsExcludeNetworksLogicActive) << s.action;
        EXPECT_EQ(Comparer().ExcludedNetworks, services::ads::ExcludedNetworksWith({})) << s.action;
    }
}

TEST_F(DebugConsoleFlowTest, TheAdActionsShowEachAdTypeAndTheSwitchesStopThem) {
    StartGame();
    // Both ad types must be loaded before the show actions are picked, or there would be no
    // overlay to wait for.
    ASSERT_TRUE(Driver().RunUntil([&] { return Ads().InterReady() && Ads().RewardedReady(); }, 60 * 8));

    Pick("MAX Debug");
    EXPECT_EQ(Records("mediation", "ShowMediationDebugger"), 1);
    auto* debugger = Object(services::ads::mediation::AdScreenHost::kDebuggerName);
    ASSERT_NE(debugger, nullptr);
    EXPECT_NE(debugger->Find("title"), nullptr);
    Tap("closeButton", services::ads::mediation::AdScreenHost::kDebuggerName);
    // The close takes effect by the next frame, after which the object can no longer be found.
    Driver().RunFrames(1);
    EXPECT_EQ(Object(services::ads::mediation::AdScreenHost::kDebuggerName), nullptr);

    Pick("MAX inter");
    EXPECT_EQ(Ads().requests.back(), "interstitial:MAX inter test");
    ASSERT_TRUE(Driver().RunUntil([&] { return Ads().Overlay() != nullptr; }, 60));
    EXPECT_EQ(Records("mediation", "ShowInterstitial", "MAX inter test"), 1);
    // The condition also acts: it keeps asking the ad to close, since an ad may not be closable
    // yet, until the overlay has gone.
    ASSERT_TRUE(Driver().RunUntil(
        [&] {
            Ads().CloseWhenClosable();
            return Ads().Overlay() == nullptr;
        },
        60 * 8));

    Pick("MAX reward");
    EXPECT_EQ(Ads().requests.back(), "rewarded:MAX reward test");
    ASSERT_TRUE(Driver().RunUntil([&] { return Ads().Overlay() != nullptr; }, 60));
    EXPECT_EQ(Records("mediation", "ShowRewardedAd", "MAX reward test"), 1);
    ASSERT_TRUE(Driver().RunUntil(
        [&] {
            Ads().CloseWhenClosable();
            return Ads().Overlay() == nullptr;
        },
        60 * 8));

    // The strip is checked right after the pick when it appears, but one frame later when it goes.
    Pick("MAX banner");
    EXPECT_NE(Host().BannerStrip(), nullptr);
    Pick("Disable banners");
    Driver().RunFrames(1);
    EXPECT_EQ(Host().BannerStrip(), nullptr);

    // Switched off: the entries answer at once and nothing reaches the mediation stand-in.
    ASSERT_TRUE(Driver().RunUntil([&] { return Ads().InterReady() && Ads().RewardedReady(); }, 60 * 8));
    // Ads of both types have just been waited for again, so if none appears from here on, the
    // switches are the reason and not an empty stock.
    Pick("Disable Inters");
    Pick("Disable Rewarded");
    Pick("MAX inter");
    Pick("MAX reward");
    Driver().RunFrames(30);
    EXPECT_EQ(Ads().Overlay(), nullptr);
    // Still the one show of each type from the first half of the test; the counts cover all
    // placements.
    EXPECT_EQ(Records("mediation", "ShowInterstitial"), 1);
    EXPECT_EQ(Records("mediation", "ShowRewardedAd"), 1);
    // Past the recording front to the service itself. The result is read without running a frame,
    // so a switched-off show has to be complete on return, and it answers true, so callers go on
    // as after a shown ad.
    EXPECT_EQ(Ads().Real().ShowInterstitialAsync(app::ports::ads::InterstitialPlacement::PauseRestart, false).Result(),
              true);
    EXPECT_EQ(Ads().Real().ShowRewardedVideoAsync("boosters", false).Result(), true);
    EXPECT_EQ(Records("mediation", "ShowInterstitial"), 1);
    EXPECT_EQ(Records("mediation", "ShowRewardedAd"), 1);
}

TEST_F(DebugConsoleFlowTest, ClearingTheInstallationTokenDeletesItFromBothStoresAndTheNextLoginStoresOneAfresh) {
    // Both stores are seeded before the start, so the game comes up with this token, and a
    // deletion that missed either store would show.
    app->store->SetString(GameDebugger::TokenStorageKey, "installation-1");
    native->values[GameDebugger::TokenStorageKey] = "installation-1";
    StartGame();
    auto provider = app->Container().Resolve<services::backend::auth::InstallationTokenProvider>();
    ASSERT_EQ(provider->GetToken(), "installation-1");

    Pick("Clear Saved Installation Token");
    EXPECT_EQ(native->values.count(GameDebugger::TokenStorageKey), 0u);
    EXPECT_FALSE(app->store->HasKey(GameDebugger::TokenStorageKey));
    // With both stores emptied, asking for the token makes a new one. It must differ from the old
    // one and be saved in the key-value store, or the next request would get yet another.
    const std::string next = provider->GetToken();
    EXPECT_FALSE(next.empty());
    EXPECT_NE(next, "installation-1");
    EXPECT_EQ(app->store->GetString(GameDebugger::TokenStorageKey), next);
}

// The game against the local backend on a loopback port.
class DebugConsoleAgainstBackendTest : public DebugConsoleFlowTest {
protected:
    // The server starts before the game does, because its address depends on the port it was given
    // and the game must have that address when it starts.
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        app->backendUrl = server.Url();
    }
    // Static, since it runs in the initializer of `server`, while the fixture is still being
    // constructed.
    static tools::local_backend::Options ServerOptions() {
        tools::local_backend::Options o;
        // Port 0 lets the system pick a free one, so runs side by side don't collide.
        o.port = 0;
        // The secret the game signs with: the shipped settings' unless the environment names another.
        if (const char* secret = std::getenv("TESSALINE_BACKEND_SECRET"); secret && *secret) o.secret = secret;
        return o;
    }
    // The server answers over a real socket, so the wait has to follow real time while the game
    // keeps running; simulated frames alone could finish before a reply arrives.
    bool RunUntilReal(const std::function<bool()>& done) {
        return services::backend::testing::RunUntilReal(Driver(), done, 60000);
    }
    // Counts what the server received, not what the game sent. Events without a name fall back to
    // an empty string and don't match.
    int Delivered(const std::string& name) {
        int n = 0;
        for (const auto& e : server.Events()) n += e.value("event_name", "") == name;
        return n;
    }

    tools::local_backend::LocalBackend server{ServerOptions()};
};

TEST_F(DebugConsoleAgainstBackendTest, ClearingTheLoginTokenKeepsTheRefreshTokenAndTheNextRequestRefreshesThePair) {
    StartGame();
    auto user = app->Container().Resolve<app::ports::backend::IUserService>();
    ASSERT_TRUE(RunUntilReal([&] { return user->IsAuthorized(); }));
    Pick("Send 1 event");
    // Proves that the original tokens work before they are spoiled, so the later refusal can be
    // put down to the clearing.
    ASSERT_TRUE(RunUntilReal([&] { return Delivered("Test events") == 1; }));

    // The old pair, kept for comparison: its access token marks late requests in the journal, and
    // its refresh token must be the one used for the renewal.
    const auto before = user->Token();
    ASSERT_NE(before, nullptr);
    // Journal entries before this index belong to login and the first event and are left out of
    // the scan.
    const std::size_t mark = server.Journal().size();
    Pick("Clear Login Token Information");
    ASSERT_NE(user->Token(), nullptr);
    // Clearing doesn't remove the token object: the access token becomes the literal text "null",
    // which is sent as it stands and can be recognized in the journal.
    EXPECT_EQ(user->Token()->AccessToken, "null");
    EXPECT_EQ(user->Token()->RefreshToken, before->RefreshToken);

    // The next request is refused for its token, the kept refresh token gets a new pair, and the request goes again.
    Pick("Send 1 event");
    ASSERT_TRUE(RunUntilReal([&] { return Delivered("Test events") == 2; }));
    // From the spoiling on, each signed exchange: route, status and the access token it carried. One already on its
    // way with the old token may come first.
    std::vector<std::string> road;
    const auto journal = server.Journal();
    for (std::size_t i = mark; i < journal.size(); ++i) {
        const auto& e = journal[i];
        if (e.path == "api/health") continue;
        const auto key = e.headers.count("x-api-key") ? e.headers.at("x-api-key") : std::string();
        // Skipped only while nothing has been noted. Once the spoiled token has been seen, a
        // request with the old one is kept and would upset the expected order.
        if (key == before->AccessToken && road.empty()) continue;
        if (e.path == "api/secure/refresh-token") EXPECT_NE(e.body.find(before->RefreshToken), std::string::npos);
        // Compared with the token held now, after the renewal, so a match means the request
        // carried the new access token.
        const bool refreshed = user->Token() && key == user->Token()->AccessToken;
        // Gives entries such as "api/event/log 401 null" or "api/event/log 200 refreshed"; with
        // any other token the suffix is empty.
        road.push_back(e.path + " " + std::to_string(e.status) +
                       (key == "null" ? " null"
                        : refreshed   ? " refreshed"
                                      : ""));
    }
    // The refusal, the refresh and the repeated request make three at least. Asserted rather than
    // expected because the checks below index into the list.
    ASSERT_GE(road.size(), 3u) << ::testing::PrintToString(road);
    // "401 null" is eight characters long. The route is left open, as another request may be the
    // first to be refused.
    EXPECT_EQ(road[0].substr(road[0].size() - 8), "401 null") << ::testing::PrintToString(road);
    // A prefix match, so the check doesn't depend on which access token the refresh call carried.
    EXPECT_EQ(road[1].rfind("api/secure/refresh-token 200", 0), 0u) << ::testing::PrintToString(road);
    // Searched from the third entry on instead of at a fixed place, because other requests may
    // come between the refresh and the repeated event.
    EXPECT_NE(std::find(road.begin() + 2, road.end(), "api/event/log 200 refreshed"), road.end())
        << ::testing::PrintToString(road);
    EXPECT_NE(user->Token()->AccessToken, "null");
    EXPECT_NE(user->Token()->RefreshToken, before->RefreshToken);
}

// Without the debug tools (a release build run without --debug-tools) there is no console and no testers' control.
class NoDebugToolsTest : public testing::FullGameFixture {};

TEST_F(NoDebugToolsTest, NoScreenHasTheConsoleOrATestersControl) {
    // Set before Start, since it decides what the container gets; TryResolve then answers null for
    // the three types below.
    app->debugTools = false;
    ReturningPlayer(6);
    Start();
    EXPECT_EQ(app->Container().TryResolve<DebugConsole>(), nullptr);
    EXPECT_EQ(app->Container().TryResolve<GameDebugger>(), nullptr);
    EXPECT_EQ(app->Container().TryResolve<DebugConsoleOpener>(), nullptr);
    // Goes through the whole scene by object name and counts those active in the hierarchy, so a
    // control that exists but stays hidden passes. It is run again on the menu, in the level and
    // over the pause dialog, as each brings its own objects.
    auto testersControls = [&] {
        std::vector<std::string> found;
        for (auto* t : Scene().FindObjectsOfType<engine::scene::RectTransform>()) {
            const auto& name = t->GetSceneObject().GetName();
            for (const char* testers : {DebugConsoleOpener::kButtonName, DebugConsoleScreen::kName,
                                        "LevelsAutoTestButton", screens::PauseDialog::kDebugControls})
                if (name == testers && t->GetSceneObject().IsActiveInHierarchy()) found.push_back(name);
        }
        return found;
    };
    EXPECT_TRUE(testersControls().empty());
    EnterLevel();
    EXPECT_TRUE(testersControls().empty());
    screens->ShowScreen<keys::PauseDialog>(false);
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::PauseDialog>(); }, 120));
    // A few frames more after the dialog counts as shown, so controls that it switches on late
    // would still be caught.
    Driver().RunFrames(5);
    EXPECT_TRUE(testersControls().empty());
}

}  // namespace
}  // namespace tessaline::debug
