// The game's ads front in the running game (headless, no screens drawn: the mediation stand-in plays its ads
// unseen): the interval with its prime-time windows, the placements' switches, the level gates, the banner and
// what reaches the mediation stand-in.
#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "engine/signals/signal_bus.hpp"
#include "platform/sdk/mediation/mediation_sdk.hpp"
#include "platform/time/manual_clock.hpp"
#include "services/ads/decorator/ads_service_decorator.hpp"
#include "services/ads/mediation/applovin_ads_service.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::composition {
namespace {

using app::ports::ads::InterstitialPlacement;
using tessaline::testing::AppContextFixture;

// One running game with its ads ready. A test that needs untouched interval state or a show count
// from zero creates a new one, as the case loops below do.
struct AdsFront {
    AdsFront() {
        app.store->SetString("user", R"({"tutorial_finished": true, "current_level_index": 6})");
        app.Start();
        // ASSERT macros return from the function and cannot be used in a constructor, so a wait
        // that times out is reported here but does not stop the test.
        EXPECT_TRUE(app.Driver().RunUntil([&] { return Ads().initialized && Front().InterReady(); }, 60 * 8));
        clock =
            std::dynamic_pointer_cast<platform::time::ManualClock>(app.Container().Resolve<platform::time::IClock>());
    }
    services::ads::AdsServiceDecorator& Front() { return app.Ads().Real(); }
    tessaline::testing::RecordingAdsFront& Ads() { return app.Ads(); }
    platform::sdk::mediation::MediationSdk& Sdk() {
        return *app.Container().Resolve<platform::sdk::mediation::MediationSdk>();
    }
    // This accessor and the next two return references to the live configuration, so a test can
    // change a value after the start and the following ad requests work with it.
    app::config::GeneralSettingsConfig& General() {
        return app.Container().Resolve<app::config::GeneralSettingsConfigProvider>()->GetConfigInstance();
    }
    app::config::InterPlacementConfig& Placements() {
        return app.Container().Resolve<app::config::InterPlacementConfigProvider>()->GetConfigInstance();
    }
    app::config::PrimeTimeTimeoutsConfig& PrimeTime() {
        return app.Container().Resolve<app::config::PrimetimeTimeoutsConfigProvider>()->GetConfigInstance();
    }
    // Counts over the whole record since the start, so expected values are totals and not the
    // shows since the last call.
    int Shows() {
        int n = 0;
        for (const auto& line : app.SdkRecord("mediation"))
            n += line.find("\"call\":\"ShowInterstitial\"") != std::string::npos;
        return n;
    }
    // The answer of one interstitial entry, once the ad (if any) is over.
    std::optional<bool> Interstitial(InterstitialPlacement placement, bool plusButton = false) {
        // Empty means no answer yet. If the wait below runs out, the empty value equals neither
        // true nor false, and the caller's EXPECT_EQ fails either way.
        std::optional<bool> result;
        // The lambda captures nothing and takes all it needs as parameters, because a coroutine's
        // frame keeps its parameters but not the closure. The two references must stay valid until
        // the task ends, which is why the task is driven to its answer before this method returns.
        auto run = [](services::ads::AdsServiceDecorator& f, InterstitialPlacement p, bool plus,
                      std::optional<bool>& out) -> engine::tasks::Task<void> {
            out = co_await f.ShowInterstitialAsync(p, plus, {});
        };
        run(Front(), placement, plusButton, result).Forget();
        app.Driver().RunUntil([&] { return result.has_value(); }, 60 * 6);
        // The next ad loads.
        app.Driver().RunUntil([&] { return Front().InterReady(); }, 60 * 6);
        return result;
    }
    AppContextFixture app;
    std::shared_ptr<platform::time::ManualClock> clock;
};

TEST(AdsFront, TheIntervalStartsWithTheFirstAttemptShownOrNot) {
    AdsFront f;
    f.General().inter_timeout = 90;
    f.Placements().game_finish = true;
    // The first interstitial of the run does not wait.
    EXPECT_EQ(f.Interstitial(InterstitialPlacement::GameFinish), true);
    EXPECT_EQ(f.Shows(), 1);
    // With an interval of 90 s the request at 60 s is refused. Another 31 s make 91 s, so the next
    // one is past the interval and fails only for want of an ad.
    f.clock->Advance(platform::time::TimeSpan::FromSeconds(60));
    EXPECT_EQ(f.Interstitial(InterstitialPlacement::GameFinish), false);
    f.clock->Advance(platform::time::TimeSpan::FromSeconds(31));
    // No ad to be had: the attempt answers false and still starts the interval.
    f.Sdk().SetNoFill(true);
    EXPECT_EQ(f.Interstitial(InterstitialPlacement::GameFinish), false);
    f.Sdk().SetNoFill(false);
    // An ad has to be loaded again before the last request; otherwise its false could come from
    // the missing ad and not from the interval.
    f.app.Driver().RunUntil([&] { return f.Front().InterReady(); }, 60 * 70);
    f.clock->Advance(platform::time::TimeSpan::FromSeconds(10));
    EXPECT_EQ(f.Interstitial(InterstitialPlacement::GameFinish), false);
    EXPECT_EQ(f.Shows(), 1);
}

TEST(AdsFront, SwitchesLevelGatesAndThePlusButton) {
    struct Case {
        const char* name;
        InterstitialPlacement placement;
        bool plusButton;
        int levelIndex;
        bool switchOn;
        // The answer and the show are separate: a placement that is switched off or below the
        // minimum level answers true without an ad, whereas a request refused by the interval
        // answers false.
        bool answer;
        bool shown;
    };
    const std::vector<Case> cases{
        {"switch off", InterstitialPlacement::PauseRestart, false, 6, false, true, false},
        {"switch on", InterstitialPlacement::PauseRestart, false, 6, true, true, true},
        {"below the minimum level", InterstitialPlacement::PauseRestart, false, 2, true, true, false},
        {"the plus button below the minimum level", InterstitialPlacement::GameOnPlus, true, 2, true, true, true},
        {"the event start has no switch", InterstitialPlacement::EventStart, false, 6, false, true, true},
    };
    for (const auto& c : cases) {
        AdsFront f;
        // Index 6 lies clearly above this minimum and index 2 clearly below it, so the cases do
        // not depend on how the exact boundary is treated.
        f.General().ad_minimum_level = 4;
        f.Placements().pause_restart = c.switchOn;
        f.Placements().game_onPlus = c.switchOn;
        f.app.Container().Resolve<app::save::User>()->SetLevelIndex(c.levelIndex);
        EXPECT_EQ(f.Interstitial(c.placement, c.plusButton), c.answer) << c.name;
        EXPECT_EQ(f.Shows(), c.shown ? 1 : 0) << c.name;
    }
}

TEST(AdsFront, PrimeTimeWindowsDecideTheIntervalAndNothingIsDueOutsideThem) {
    using platform::time::DateTime;
    using platform::time::DateTimeKind;
    struct Case {
        int hour, minute;
        std::optional<bool> second;  // the answer 100 s after a first interstitial
    };
    // Window 22:00-02:00 with a timeout of 60 s (the general one is 300 s).
    for (const Case& c : std::vector<Case>{{23, 30, true}, {1, 0, true}, {12, 0, false}}) {
        AdsFront f;
        // The window is given in hours of the day, so the zone is fixed to UTC to make the hour
        // set below the hour that is compared.
        f.clock->SetTimeZone("UTC");
        f.clock->SetNow(DateTime(2026, 3, 10, c.hour, c.minute, 0, DateTimeKind::Utc));
        f.General().inter_timeout = 300;
        auto& prime = f.PrimeTime();
        prime.enable = true;
        prime.timeouts.clear();
        app::config::InterTimeouts window;
        window.interval_start = "22:00";
        window.interval_end = "02:00";
        window.inter_timeout = 60;
        window.plus_button_interstitial_interval = 60;
        // Has to come before push_back, which stores a copy: later changes to this local window
        // would not reach the list.
        window.SetAdaptedData();
        prime.timeouts.push_back(window);
        f.Placements().pause_main = true;
        const bool inWindow = c.second.value();
        // Outside the window even the first request is refused, unlike the first request of a run
        // without prime time.
        EXPECT_EQ(f.Interstitial(InterstitialPlacement::PauseMain), inWindow) << c.hour;
        // 100 s is more than the window's 60 s and less than the general 300 s, so a second show
        // proves that the window's timeout is the one in use.
        f.clock->Advance(platform::time::TimeSpan::FromSeconds(100));
        EXPECT_EQ(f.Interstitial(InterstitialPlacement::PauseMain), inWindow) << c.hour;
        EXPECT_EQ(f.Shows(), inWindow ? 2 : 0) << c.hour;
    }
    // The window starts later in the day than it ends, so it runs over midnight. Its end counts as
    // inside: 02:00 is in range and 03:00 is not.
    EXPECT_TRUE(services::ads::AdsServiceDecorator::IsCurrentTimeInRange(std::chrono::hours(22), std::chrono::hours(2),
                                                                         std::chrono::hours(2)));
    EXPECT_FALSE(services::ads::AdsServiceDecorator::IsCurrentTimeInRange(std::chrono::hours(22), std::chrono::hours(2),
                                                                          std::chrono::hours(3)));
}

TEST(AdsFront, TheBannerWaitsForItsStartLevelAndGoesWithTheAdRemoval) {
    AdsFront f;
    auto user = f.app.Container().Resolve<app::save::User>();
    auto core = f.app.Container().Resolve<services::ads::mediation::ApplovinAdsService>();
    f.General().banner_start_level = 8;
    // Hidden first so that the check starts from an inactive banner. The save has level index 6,
    // below the start level of 8, so the next ShowBanner must do nothing.
    f.Front().HideBanner();
    f.Front().ShowBanner();
    EXPECT_FALSE(core->BannerIsActive());
    // The start level itself is enough: 8 against 8 shows the banner.
    user->SetLevelIndex(8);
    f.Front().ShowBanner();
    EXPECT_TRUE(core->BannerIsActive());
    // No frame runs between the signal and the check, so the banner has to go while the signal is
    // being fired.
    f.app.Container().Resolve<engine::signals::SignalBus>()->Fire<app::signals::RemoveAdsSignal>();
    EXPECT_FALSE(core->BannerIsActive());
}

TEST(AdsFront, RewardedVideosHaveNoGatesAndDebugSwitchesStopAds) {
    AdsFront f;
    f.app.Driver().RunUntil([&] { return f.Front().RewardedReady(); }, 60 * 8);
    f.app.Container().Resolve<app::save::User>()->SetLevelIndex(0);
    std::optional<bool> earned;
    auto run = [](services::ads::AdsServiceDecorator& front, std::optional<bool>& out) -> engine::tasks::Task<void> {
        out = co_await front.ShowRewardedVideoAsync("hint_booster_using", false);
    };
    run(f.Front(), earned).Forget();
    f.app.Driver().RunUntil([&] { return earned.has_value(); }, 60 * 8);
    EXPECT_EQ(earned, true);
    // Without this flag the loop would pass when no show was recorded at all.
    bool sawShow = false;
    for (const auto& line : f.app.SdkRecord("mediation"))
        if (line.find("\"call\":\"ShowRewardedAd\"") != std::string::npos) {
            sawShow = true;
            EXPECT_NE(line.find("hint_booster_using"), std::string::npos) << line;
            // The custom data is JSON text inside a JSON record, so its quotes are escaped once
            // more in the line that is searched.
            EXPECT_NE(line.find("ad_placement_type\\\":\\\"reward"), std::string::npos) << line;
        }
    EXPECT_TRUE(sawShow);
    f.Front().DebugDisableRewarded();
    f.Front().DebugDisableInterstitial();
    // Clears the earlier true, which would otherwise satisfy the next check. That check follows
    // without driving a frame, so a disabled rewarded video must answer at once, and with true.
    earned.reset();
    run(f.Front(), earned).Forget();
    EXPECT_EQ(earned, true);
    EXPECT_EQ(f.Interstitial(InterstitialPlacement::EventStart), true);
    EXPECT_EQ(f.Shows(), 0);
}

}  // namespace
}  // namespace tessaline::composition
