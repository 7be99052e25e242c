// The hint and broom booster buttons: looks, clicks, the ad wait and the reward.
#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/recording_screen_flow.hpp"
#include "game/presentation/booster_button.hpp"
#include "presentation_fixture.hpp"

namespace tessaline::game::presentation {

namespace keys = app::content::screen_keys;
namespace {

using app::signals::BoosterSignal;
using app::signals::GameplaySignal;

// Ad service under the test's control: readiness and reward are plain flags, and a rewarded video
// ends without waiting, so an ad flow that finds one ready is complete when the click returns.
class FakeAds : public app::ports::ads::AdsServiceDecorator {
public:
    using InterstitialPlacement = app::ports::ads::InterstitialPlacement;
    void Initialize() override {}
    void Dispose() override {}
    void Init(std::shared_ptr<app::save::User>, std::shared_ptr<levels::ILevelLoader>) override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    bool RewardedReady() const override { return rewardedReady; }
    bool InterReady() const override { return interstitialReady; }
    engine::tasks::Task<bool> ShowInterstitialAsync(InterstitialPlacement, bool,
                                                    engine::tasks::CancellationToken) override {
        co_return false;
    }
    engine::tasks::Task<bool> ShowInterstitialAsync(InterstitialPlacement, std::string, int,
                                                    engine::tasks::CancellationToken) override {
        co_return false;
    }
    engine::tasks::Task<bool> ShowRewardedVideoAsync(std::string placement, bool) override {
        // The placement is recorded even if no reward follows, so placements lists the videos
        // asked for and grant decides what they bring.
        placements.push_back(placement);
        co_return grant;
    }
    void ShowNoInternetConnectionPopupForRewardCheck() override { ++noConnectionChecks; }
    engine::tasks::Task<bool> ShowInterstitialAsync(std::string) override { return engine::tasks::FromResult(true); }
    void SetAdvertisingSelectionConfig(const app::ports::ads::AdsElementsCompareConfig&) override {}
    void DebugDisableInterstitial() override {}
    void DebugDisableRewarded() override {}
    void DebugDisableBanner() override {}

    bool rewardedReady = false, interstitialReady = false, grant = true;
    std::vector<std::string> placements;
    int noConnectionChecks = 0;
};

class FakeBroomField : public IBroomBoosterField {
public:
    // True means here that there is nothing to sweep, and the button then keeps its broom instead
    // of applying it.
    bool IsCanBroomBoosterUsing() override { return nothingToSweep; }
    engine::tasks::Task<void> OnBroomBoosterUsedAsync() override {
        ++sweeps;
        co_return;
    }
    bool nothingToSweep = false;
    int sweeps = 0;
};

class BoosterButtonTest : public testing::PresentationFixture {
protected:
    template <class T>
    T& Make() {
        // Created inactive and switched on after Initialize, so the component doesn't become
        // active with its references unset.
        auto& root = Object("Booster", nullptr, false);
        auto& b = root.AddComponent<T>();
        b.button = &root.AddComponent<engine::ui::Button>();
        b.videoButton = &Object("Video", &root).AddComponent<engine::ui::Button>();
        b.defaultState = &Object("Default", &root);
        b.disableState = &Object("Disabled", &root);
        b.disableVideoState = &Object("DisabledVideo", &root);
        b.loadingState = &Object("Loading", &root);
        b.fillRateState = &Object("FillRate", &root);
        b.videoState = &Object("VideoState", &root);
        b.count = {&Label("Count", &root)};
        b.countForReward = {&Label("Reward", &root)};
        // The 3 is the hint reward, seen below as the +3 badge and as three hints after a video.
        b.Initialize(3, bus, user, screens, ads,
                     std::make_shared<app::config::AdsRemoteSettingsConfigProvider>(settings), nullptr);
        root.SetActive(true);
        return b;
    }
    // Lists the active looks in the fixed order of the table, so expected lists must follow it:
    // disabledVideo comes before video. More than one look can be on at a time.
    std::vector<std::string> Looks(BoosterButton& b) const {
        std::vector<std::string> on;
        const std::pair<const char*, engine::scene::SceneObject*> all[] = {
            {"default", b.defaultState}, {"disabled", b.disableState},  {"disabledVideo", b.disableVideoState},
            {"loading", b.loadingState}, {"fillRate", b.fillRateState}, {"video", b.videoState}};
        for (auto& [name, o] : all)
            if (o->IsActiveSelf()) on.push_back(name);
        return on;
    }
    // The count is moved by a difference: going from 5 to 2 passes -3.
    void SetHints(int n) { user->ChangeBoosterCount(n - user->GetBoosterCount()); }

    std::shared_ptr<app::states::RecordingScreenFlow> screens = std::make_shared<app::states::RecordingScreenFlow>();
    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
};

TEST_F(BoosterButtonTest, LookFollowsTheCountTheAskedStateAndTheNoMoreGroupsFlag) {
    struct Case {
        int hints;
        bool noMoreGroups, state;
        std::vector<std::string> looks;
        std::string count, reward;
    };
    // With no hints the video offer shows whatever the flag says, and the flag adds disabledVideo
    // to it. With hints owned, either the flag or a false state gives the plain disabled look.
    const Case cases[] = {
        {0, false, true, {"video"}, "", "+3"},    {0, true, true, {"disabledVideo", "video"}, "", "+3"},
        {5, true, true, {"disabled"}, "5", ""},   {5, false, true, {"default"}, "5", ""},
        {5, false, false, {"disabled"}, "5", ""},
    };
    for (const auto& c : cases) {
        // Packs the case into a number, so 5 hints with both flags set read as 53.
        SCOPED_TRACE(c.hints * 10 + c.noMoreGroups * 2 + c.state);
        SetHints(c.hints);
        auto& b = Make<HintBoosterButton>();
        // The flag reaches the button as a signal, so it is fired after Make has initialised the
        // button with the bus and before SetState picks the look.
        if (c.noMoreGroups) bus->Fire(GameplaySignal::NoMoreGroups{});
        b.SetState(c.state);
        EXPECT_EQ(Looks(b), c.looks);
        EXPECT_EQ(b.count[0]->GetText(), c.count);
        EXPECT_EQ(b.countForReward[0]->GetText(), c.reward);
        // Each case builds its own button on the same bus, so the finished one is switched off
        // before the next.
        b.GetSceneObject().SetActive(false);
    }
}

// The field takes the hint from the count as it applies it: with hints left the disabled look shows their
// count; the last one spent leaves the video offer, with no badge of the old count under it.
TEST_F(BoosterButtonTest, HintClickWithAHintOwnedAppliesItOnceAndShowsTheDisabledLook) {
    struct Case {
        int hints;
        std::vector<std::string> looks;
    };
    const Case cases[] = {{2, {"disabled"}}, {1, {"video"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hints);
        SetHints(c.hints);
        auto& b = Make<HintBoosterButton>();
        b.SetState(true);
        auto& applied = Record<BoosterSignal::BoosterApplied>();
        // Plays the field's part by taking one hint while the signal is handled. The button's
        // final look reflects the lower count: 2 hints leave 1 and the disabled look, 1 leaves 0
        // and the video offer.
        auto take = bus->Subscribe<BoosterSignal::BoosterApplied>([this] { user->ChangeBoosterCount(-1); });
        b.button->onClick.Invoke();
        EXPECT_EQ(applied.size(), 1u);
        EXPECT_EQ(Looks(b), c.looks);
        applied.clear();
        b.GetSceneObject().SetActive(false);
    }
}

TEST_F(BoosterButtonTest, NoAdFor7SecondsOfGameTimeOpensTheConnectionDialogThenTheFillRateWait) {
    SetHints(0);
    auto& b = Make<HintBoosterButton>();
    // No hint is owned and no ad is ready, so the click starts the wait and blocks the button
    // meanwhile.
    b.button->onClick.Invoke();
    EXPECT_FALSE(b.button->GetInteractableSelf());
    EXPECT_EQ(Looks(b), std::vector<std::string>{"loading"});
    EXPECT_TRUE(b.LoadingStarted);

    bus->Fire(GameplaySignal::CorrectWordSelected{});  // selection signals leave the look alone
    EXPECT_EQ(Looks(b), std::vector<std::string>{"loading"});

    driver.Loop().GetTime().SetTimeScale(0.0f);  // a paused game does not count
    // Eight seconds of frames would pass the limit of 7 if the wait didn't follow the time scale.
    driver.RunFor(8000);
    EXPECT_FALSE(screens->IsScreenShown<keys::CheckInternetConnectionDialog>());
    driver.Loop().GetTime().SetTimeScale(1.0f);
    // 6900 ms stays just short of the limit and 200 more pass it, which pins the wait to about 7
    // seconds and shows that the paused time wasn't counted.
    driver.RunFor(6900);
    EXPECT_FALSE(screens->IsScreenShown<keys::CheckInternetConnectionDialog>());
    driver.RunFor(200);
    EXPECT_TRUE(screens->IsScreenShown<keys::CheckInternetConnectionDialog>());
    EXPECT_FALSE(b.LoadingStarted);

    bus->Fire(GameplaySignal::OnCloseCheckConnectionScreen{});
    EXPECT_EQ(Looks(b), std::vector<std::string>{"fillRate"});
    ads->interstitialReady = true;  // an interstitial alone never ends the fill-rate wait
    driver.RunFor(1000);
    EXPECT_TRUE(b.IsInFillRateWait());
    ads->rewardedReady = true;
    // The wait notices the ready ad as frames go by, so setting the flag alone changes nothing
    // yet.
    driver.RunFrames(2);
    EXPECT_FALSE(b.IsInFillRateWait());
    EXPECT_EQ(Looks(b), std::vector<std::string>{"video"});
    EXPECT_TRUE(ads->placements.empty());  // the wait shows no ad
}

TEST_F(BoosterButtonTest, ReadyAdGrantsTheRewardHintsAddedBroomSet) {
    ads->rewardedReady = true;
    SetHints(0);
    auto& hint = Make<HintBoosterButton>();
    // The fake finishes at once, so the reward can be checked with no frames run: 0 hints become
    // 3, and the button is usable again.
    hint.button->onClick.Invoke();
    EXPECT_EQ(user->GetBoosterCount(), 3);
    EXPECT_EQ(ads->placements, std::vector<std::string>{"hint_booster_using"});
    EXPECT_TRUE(hint.button->GetInteractableSelf());
    EXPECT_EQ(Looks(hint), std::vector<std::string>{"default"});

    // Subtracting the whole count brings the brooms to 0, so the click takes the video path.
    user->ChangeBroomBoosterCount(-user->GetBroomBoosterCount());
    auto& broom = Make<BroomBoosterButton>();
    broom.button->onClick.Invoke();
    EXPECT_EQ(user->GetBroomBoosterCount(), 2);  // count_for_reward, set rather than added

    ads->grant = false;  // a video without a reward: no change, the connection check
    user->ChangeBroomBoosterCount(-user->GetBroomBoosterCount());
    broom.button->onClick.Invoke();
    EXPECT_EQ(user->GetBroomBoosterCount(), 0);
    EXPECT_EQ(ads->noConnectionChecks, 1);
}

TEST_F(BoosterButtonTest, BroomWithNothingToSweepReplaysTheDescriptionAndStaysUsable) {
    auto field = std::make_shared<FakeBroomField>();
    user->ChangeBroomBoosterCount(2 - user->GetBroomBoosterCount());
    auto& broom = Make<BroomBoosterButton>();
    broom.SetBroomField(field);
    auto& applied = Record<app::signals::BroomBoosterSignal::BoosterApplied>();

    field->nothingToSweep = true;
    // The field is asked before the broom is applied; with nothing to sweep no signal goes out and
    // the button isn't locked.
    broom.button->onClick.Invoke();
    EXPECT_TRUE(broom.button->GetInteractableSelf());
    EXPECT_TRUE(applied.empty());

    field->nothingToSweep = false;
    broom.button->onClick.Invoke();
    EXPECT_EQ(applied.size(), 1u);
    EXPECT_EQ(field->sweeps, 1);
    EXPECT_FALSE(broom.button->GetInteractableSelf());  // until the field's SetButtonState
    bus->Fire(app::signals::BroomBoosterSignal::SetButtonState{});
    EXPECT_TRUE(broom.button->GetInteractableSelf());
}

TEST_F(BoosterButtonTest, DelayedEnableIsSkippedWhileWaitingForAnAd) {
    SetHints(2);
    auto& b = Make<HintBoosterButton>();
    b.SetState(false);
    // The signal enables the button after a delay, and 750 ms is enough for that to pass.
    bus->Fire(GameplaySignal::UnselectedWords{});
    driver.RunFor(750);
    EXPECT_EQ(Looks(b), std::vector<std::string>{"default"});

    b.SetState(false);
    bus->Fire(GameplaySignal::UnselectedWords{});
    // 300 ms in, the enable is still pending when the click starts the ad wait. By 800 ms it has
    // come due and must leave the loading look alone, or the button would look usable during the
    // wait.
    driver.RunFor(300);
    SetHints(0);
    b.button->onClick.Invoke();  // ad flow begins before the delayed enable fires
    driver.RunFor(500);
    EXPECT_TRUE(b.loadingState->IsActiveSelf());
    EXPECT_FALSE(b.defaultState->IsActiveSelf());
    EXPECT_FALSE(b.videoState->IsActiveSelf());
}

}  // namespace
}  // namespace tessaline::game::presentation
