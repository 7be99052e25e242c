// The live events in the running game: the shipped default event starts for a player past its start level,
// its resources are marked on the tiles of a default level, a won level banks them into the event's stage,
// and the progress survives a restart. A bundle that fails to load leaves the game playable.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "app/ports/events/event_resource_loader.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/content/content_system.hpp"
#include "app/states/level_play_states.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/screen_point.hpp"
#include "platform/time/manual_clock.hpp"
#include "features/events/views/event_result_views.hpp"
#include "screens/debug_tools.hpp"
#include "screens/dialogs/pause_dialog.hpp"
#include "foundation/assets/content_asset_provider.hpp"
#include "features/events/screens/event_screens.hpp"
#include "features/events/views/event_menu_views.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "support/analytics/analytics_recorder.hpp"
#include "support/composition/full_game_fixture.hpp"

namespace tessaline::testing {
namespace {

namespace keys = app::content::screen_keys;
using G = app::signals::GameplaySignal;

// The content of the game, but the aquarium event's bundle cannot be fetched.
class FailingEventBundle final : public foundation::assets::IAssetProvider {
public:
    explicit FailingEventBundle(std::shared_ptr<foundation::assets::IAssetProvider> inner) : _inner(std::move(inner)) {}
    engine::tasks::Task<void> RemovedAllEventsResources(std::vector<std::string> keys) override {
        return _inner->RemovedAllEventsResources(std::move(keys));
    }
    engine::tasks::Task<void> RemovedEventResources(std::string id) override {
        return _inner->RemovedEventResources(std::move(id));
    }
    void Dispose() override { _inner->Dispose(); }
    int failures = 0;

protected:
    engine::tasks::Task<engine::content::AssetPtr> LoadAssetAs(std::string address, TypeCheck isType,
                                                               engine::tasks::CancellationToken token) override {
        // Only this one address fails; any other goes on to the wrapped provider, so the rest of
        // the game loads as usual.
        if (address == "aquarium_1") {
            // Counted before the throw, so a test can tell a load that was tried and failed from
            // one that was never asked for. A repeated request counts again.
            ++failures;
            throw std::runtime_error("the bundle could not be fetched");
        }
        // The wrapped provider is asked for the plain Asset type, because the type the caller
        // wants reaches this override only as the isType check.
        auto asset = co_await _inner->LoadAsset<engine::content::Asset>(std::move(address), std::move(token));
        // The check left out of the request above is made here: an asset of another type comes
        // back as null, as does one that was not found, instead of reaching a caller that would
        // treat it as the type it asked for.
        co_return asset&& isType(*asset) ? asset : nullptr;
    }

private:
    std::shared_ptr<foundation::assets::IAssetProvider> _inner;
};

// The game's ads front with every rewarded video watched to its end and every interstitial noted.
class GrantingAds final : public app::ports::ads::AdsServiceDecorator {
public:
    void ShowBanner() override {}
    void HideBanner() override {}
    void Initialize() override {}
    void Dispose() override {}
    void Init(std::shared_ptr<app::save::User>, std::shared_ptr<levels::ILevelLoader>) override {}
    // Both kinds of ad are ready from the first frame, so a test using this front need not wait
    // for a load before it taps a rewarded button.
    bool RewardedReady() const override { return true; }
    bool InterReady() const override { return true; }
    engine::tasks::Task<bool> ShowInterstitialAsync(app::ports::ads::InterstitialPlacement placement, bool,
                                                    engine::tasks::CancellationToken) override {
        // Noted before the task completes, and completed without suspending, so no overlay ever
        // stands over the game and nobody has to close one.
        interstitials.push_back(placement);
        co_return true;
    }
    engine::tasks::Task<bool> ShowInterstitialAsync(app::ports::ads::InterstitialPlacement placement, std::string, int,
                                                    engine::tasks::CancellationToken) override {
        // Noted in the same list as the overload above, so a count by placement covers both ways
        // of asking.
        interstitials.push_back(placement);
        co_return true;
    }
    engine::tasks::Task<bool> ShowRewardedVideoAsync(std::string placement, bool usePreviousLevelIndex) override {
        // The flag is kept next to the placement because the win screen test checks both: the
        // multiplier has to ask with EventMultiplier and true.
        rewarded.emplace_back(std::move(placement), usePreviousLevelIndex);
        co_return true;
    }
    void ShowNoInternetConnectionPopupForRewardCheck() override {}
    // This overload succeeds without a note: it gets a plain string, while the list holds
    // placement values. Counts taken from interstitials do not include it.
    engine::tasks::Task<bool> ShowInterstitialAsync(std::string) override { co_return true; }
    void SetAdvertisingSelectionConfig(const app::ports::ads::AdsElementsCompareConfig&) override {}
    void DebugDisableInterstitial() override {}
    void DebugDisableRewarded() override {}
    void DebugDisableBanner() override {}

    std::vector<app::ports::ads::InterstitialPlacement> interstitials;
    std::vector<std::pair<std::string, bool>> rewarded;
};

// The tests work on the running game through this fixture: Configure puts the recorder and, on
// request, the granting ads into the container, Resolve fetches the event service and Release lets
// both go. The helpers below close popups, tap buttons by name and play a level to its end. The
// usual order is the flags first, then InEventLevel or ReturningPlayer with Start, then the test's
// own steps.
class EventsFlow : public FullGameFixture {
protected:
    void Configure(engine::di::Container& c) override {
        analytics = std::make_unique<AnalyticsRecorder>(c);
        // The flag is read while the container is being set up, so a test that wants granted ads
        // has to set it before the game starts; setting it later changes nothing in the running
        // game. The instance is the fixture's own, which is how the tests can read its lists.
        if (grantingAds) c.Override<app::ports::ads::AdsServiceDecorator>().FromInstance(ads);
    }
    void Resolve() override { events = app->Container().Resolve<app::ports::events::IEventService>(); }
    // The event service is a shared handle: kept beyond the end of its game it would keep the old
    // service alive while the next game is built.
    void Release() override {
        events.reset();
        analytics.reset();
    }

    // Closes the event's popups and the in-level bubble as a player does.
    void ClosePopups() {
        // Three rounds with 300 ms before each, because one popup may come up only after another
        // has gone; a single pass would miss the later one and leave it over the buttons the test
        // wants next. Screens that are not shown are skipped, so the call does no harm when
        // nothing is open.
        for (int round = 0; round < 3; ++round) {
            Driver().RunFor(300);
            for (auto key : {app::content::ScreenKey::Of<keys::EventStartScreen>(),
                             app::content::ScreenKey::Of<keys::EventFinishedScreen>(),
                             app::content::ScreenKey::Of<keys::RewardScreen>()})
                if (screens->IsScreenShown(key)) screens->HideScreen(key, false);
            // The path exists only while the gameplay screen does, hence the null check; the
            // bubble can also be there but hidden, hence the check that it is active. Its click is
            // invoked directly, without a pointer.
            if (auto* ok = Scene().Find("GameplayUi/EventTutorialView/Tutorial/bubble/continueButton");
                ok && ok->IsActiveInHierarchy())
                ok->GetComponent<engine::ui::Button>()->onClick.Invoke();
        }
        Settle();
    }
    int MarkedTiles() {
        int marked = 0;
        // The count covers the tiles that are in play at this moment, so it says nothing about
        // resources on batches still to be added.
        for (auto* tile : InPlay()) marked += tile->IsEvent ? 1 : 0;
        return marked;
    }
    bool PlayToWin() {
        // The flag is shared and captured by value because the subscription stays in the fixture's
        // list after this method returns; a reference to a local would dangle if another level
        // were completed later.
        auto won = std::make_shared<bool>(false);
        subscriptions.push_back(bus->Subscribe<G::LevelCompleted>([won] { *won = true; }));
        // Each turn closes the bubble, then drags a correct chain of up to four if there is one,
        // or else adds a batch. With neither a chain nor a batch left the level cannot be won and
        // the result is false. The limit of 150 turns ends a game that makes no progress. The
        // completed signal has to arrive before the turn after the last chain, since that turn
        // would find nothing left to do.
        for (int turn = 0; turn < 150 && !*won; ++turn) {
            ClosePopupsQuick();
            auto next = CorrectChain(4);
            if (!next.empty())
                Drag(next);
            else if (Manager().WordsPlus() > 0)
                PlusClick();
            else
                return false;
        }
        return *won;
    }
    void ClosePopupsQuick() {
        // Unlike ClosePopups this runs no frames and leaves the event's screens alone, so it is
        // cheap enough for each turn of PlayToWin and can be called from inside a RunUntil
        // condition.
        if (auto* ok = Scene().Find("GameplayUi/EventTutorialView/Tutorial/bubble/continueButton");
            ok && ok->IsActiveInHierarchy())
            ok->GetComponent<engine::ui::Button>()->onClick.Invoke();
    }

    bool Tap(const std::string& screen, const std::string& button) {
        // Presses the first active button of that name below an object named like the screen. The
        // result says that such a button was found and pressed at its centre, not that it reacted:
        // anything lying over it would get the press. That is why the tests check the effect after
        // each tap.
        for (auto* b : Scene().FindObjectsOfType<engine::ui::Button>()) {
            auto& o = b->GetSceneObject();
            if (o.GetName() != button || !o.IsActiveInHierarchy()) continue;
            bool under = false;
            // Names such as tapButton and closeButton occur on more than one screen, so the
            // parents are climbed until the screen's name turns up. The climb starts at the
            // parent, so a button that itself carries the screen's name does not count.
            for (auto* p = o.GetParent(); p && !under; p = p->GetParent()) under = p->GetName() == screen;
            if (!under) continue;
            engine::input::ScriptedPointer pointer(engine::input::PointerInput::For(Scene()));
            const auto at = engine::ui::GetScreenCenter(o);
            pointer.Press(at);
            // Press and release are given a frame each, so the game sees the pointer go down
            // before it sees it go up.
            Driver().RunFrames(1);
            pointer.Release(at);
            Driver().RunFrames(1);
            return true;
        }
        return false;
    }
    // A returning player past the default event's start level, in a level of the running event.
    void InEventLevel(const std::function<void(engine::di::Container&)>& configure = {}) {
        // Index 6 is the first one past the default event's start level; the first test shows that
        // index 5 starts nothing.
        ReturningPlayer(6);
        // The granting front stands in for the recording one.
        app->recordAdAsks = !grantingAds;
        // Both the ads choice above and the caller's configure have to be settled by now, since
        // they take effect as the game is built.
        Start(configure);
        ASSERT_TRUE(events->HasActiveEvents());
        auto content = app->Container().Resolve<app::ports::events::EventResourceLoader>();
        // The event's resources arrive some frames after the event itself has started. The level
        // is entered only once they are there, so that its tiles can carry them.
        ASSERT_TRUE(
            Driver().RunUntil([&] { return content->CurrentEventsResources().count("aquarium_event") > 0; }, 300));
        ClosePopups();
        // Popups are closed on both sides of this step: before it the event's greeting may lie
        // over the menu, after it the tutorial bubble may lie over the field.
        EnterLevel();
        ClosePopups();
    }
    // The object named `name` under the screen's object named `screen`, inactive ones included.
    engine::scene::SceneObject* Under(const std::string& screen, const std::string& name) {
        // A depth-first search that calls itself, which is why it is held in a std::function and
        // captures by reference. The inScreen flag turns true below the first object named like
        // the screen and stays true from there down. For WinScreen and eventWinView the roots are
        // entered with false, the children of WinScreen with true, and the first match among them
        // is returned.
        std::function<engine::scene::SceneObject*(engine::scene::SceneObject&, bool)> find =
            [&](engine::scene::SceneObject& o, bool inScreen) -> engine::scene::SceneObject* {
            if (inScreen && o.GetName() == name) return &o;
            for (auto* child : o.GetChildren())
                if (auto* hit = find(*child, inScreen || o.GetName() == screen)) return hit;
            return nullptr;
        };
        // The active state is never looked at, because tests ask for hidden objects to check that
        // they are hidden. With no match in any root the result is null, which callers have to
        // check before using it.
        for (auto* root : Scene().GetRootObjects())
            if (auto* hit = find(*root, false)) return hit;
        return nullptr;
    }
    // A new game over a new store and data folder, for the next case of a table.
    void Fresh() {
        // The order matters: the handles go first, a few frames let work already under way run
        // out, and only then does the old game go. Flags and the granting ads belong to the
        // fixture, not to the game, and stay as they are.
        ReleaseHandles();
        Driver().RunFrames(30);
        // Reset before the new one is made: a plain assignment would build the second game while
        // the first was still alive.
        app.reset();
        app = std::make_unique<AppContextFixture>();
    }
    engine::scene::SceneObject* Bubble(const std::string& screen) { return Under(screen, "eventBubbleView"); }

    std::shared_ptr<app::ports::events::IEventService> events;
    std::unique_ptr<AnalyticsRecorder> analytics;
    // Read by Configure and by InEventLevel; it has to be set before either runs.
    bool grantingAds = false;
    // One object serves all the games a test starts, so its lists keep growing across Fresh and
    // are not emptied between the cases of a table.
    std::shared_ptr<GrantingAds> ads = std::make_shared<GrantingAds>();
};

TEST_F(EventsFlow, TheDefaultEventStartsMarksTilesFillsItsStageFromWinsAndSurvivesARestart) {
    ReturningPlayer(5);
    Start();
    EXPECT_FALSE(events->HasActiveEvents()) << "index 5 is not past the start level";
    user->SetLevelIndex(6);
    // The check is started by hand because the level index was changed behind the running game's
    // back. Nobody awaits the task; the wait for the start screen below stands in for its end.
    events->CheckEvents().Forget();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::EventStartScreen>(); }, 300));
    ASSERT_TRUE(events->HasActiveEvents());
    EXPECT_EQ(events->GetEventName(), "aquarium_event");
    auto content = app->Container().Resolve<app::ports::events::EventResourceLoader>();
    ASSERT_TRUE(Driver().RunUntil([&] { return content->CurrentEventsResources().count("aquarium_event") > 0; }, 300));
    ClosePopups();

    EnterLevel();
    ClosePopups();
    // Counted before the first move, while only the opening field is there. 40% of 3 is 1.2 and
    // 40% of 5 is 2, so even rounded down at least one tile is marked.
    const int marked = MarkedTiles();
    EXPECT_GE(marked, 1) << "40% of 3 to 5 resources lie on the first field";
    ASSERT_TRUE(PlayToWin());
    // Read while the win screen is still up: the level's items are banked by the win itself, not
    // by leaving the screen.
    const int banked = user->EventData().CollectedResources();
    EXPECT_GE(banked, 3);
    EXPECT_LE(banked, 5);

    // Killed on the win screen: the record, the total and the popup mark come back.
    Driver().RunFor(2000);
    // Nothing on the win screen has been pressed, so whatever the checks below find must have been
    // saved by the win alone.
    Restart();
    ASSERT_TRUE(events->HasActiveEvents());
    EXPECT_EQ(user->EventData().CollectedResources(), banked);
    EXPECT_TRUE(events->EventInfo()->StartPopupShowed());
    // The saved popup mark is what keeps the greeting from coming a second time for the same
    // event.
    EXPECT_FALSE(screens->IsScreenShown<keys::EventStartScreen>());
}

// The menu shows its `logo` placement while an event runs and `logoUp` again once the event has ended (the
// daily challenge, the other reason for `logo`, is not activated yet at this level).
TEST_F(EventsFlow, TheMenusLogoFollowsTheRunningEvent) {
    ReturningPlayer(4);
    Start();
    auto daily = app->Container().Resolve<app::ports::daily_bonus::IDailyChallengeManager>();
    auto logoPlaced = [&](bool eventOrDaily) {
        // Exactly one of the two placements may be active, so both are compared with opposite
        // values; a menu showing both or neither fails, and so does a missing object.
        auto* logo = Under("MainMenuScreen", "logo");
        auto* logoUp = Under("MainMenuScreen", "logoUp");
        return logo && logoUp && logo->IsActiveSelf() == eventOrDaily && logoUp->IsActiveSelf() == !eventOrDaily;
    };
    ASSERT_FALSE(daily->IsActivated());
    EXPECT_TRUE(logoPlaced(false));

    user->SetLevelIndex(6);
    events->CheckEvents().Forget();
    ASSERT_TRUE(Driver().RunUntil([&] { return events->HasActiveEvents(); }, 300));
    // The logo may change some frames after the event has become active, so this waits instead of
    // checking at once. It is checked again after the popups are closed, to see that closing them
    // does not switch it back.
    EXPECT_TRUE(Driver().RunUntil([&] { return logoPlaced(true); }, 300));
    ClosePopups();
    ASSERT_FALSE(daily->IsActivated());
    EXPECT_TRUE(logoPlaced(true));

    // Past its end the menu's one-second check finishes it.
    auto clock =
        std::dynamic_pointer_cast<platform::time::ManualClock>(app->Container().Resolve<platform::time::IClock>());
    // The test moves time itself, which works only if the game was built on the manual clock; with
    // another clock the cast gives null and the test stops here.
    ASSERT_NE(clock, nullptr);
    // A minute beyond the event's full length, so the end has surely passed whatever time has run
    // since the start.
    clock->Advance(platform::time::TimeSpan::FromSeconds(events->DefaultCalendarEvent()->Duration() + 60));
    ASSERT_TRUE(Driver().RunUntil(
        [&] {
            // The condition also acts: on each pass it closes the bubble and the finished screen,
            // which would otherwise wait for a player while the frames run out.
            ClosePopupsQuick();
            if (screens->IsScreenShown<keys::EventFinishedScreen>())
                screens->HideScreen<keys::EventFinishedScreen>(false);
            return !events->HasActiveEvents() && logoPlaced(false);
        },
        900));
    EXPECT_FALSE(daily->IsActivated());
}

// The fail and no-more-moves screens warn before a restart drops the items collected on the level: the first
// tap shows the bubble with the count, a tap after closing it shows it again, and its own button restarts.
TEST_F(EventsFlow, ARestartThatDropsTheLevelsItemsIsWarnedOfFirst) {
    struct Case {
        const char* screen;
        const char* restart;
        bool noMoves;
    };
    for (const Case c :
         {Case{"FailScreen", "restartButton", false}, Case{"NoMoreMovesScreen", "restartOnShuffleButton", true}}) {
        SCOPED_TRACE(c.screen);
        InEventLevel();
        // Given directly, so the warning's count is known to be 3 and does not depend on which
        // tiles were cleared.
        user->CollectResources(3);
        const std::string id = loader->LevelInfo()->Id();
        if (c.noMoves) {
            // Ends the level through the service, which spares the test from playing a field until
            // no move is left.
            service->FinishedGame();
        } else {
            // Four wrong pairs are enough to lose the level; the wait below fails if the fail
            // screen does not follow.
            for (int i = 0; i < 4; ++i) Drag(WrongPair());
        }
        ASSERT_TRUE(Driver().RunUntil(
            [&] {
                return screens->IsScreenShown(c.noMoves ? app::content::ScreenKey::Of<keys::NoMoreMovesScreen>()
                                                        : app::content::ScreenKey::Of<keys::FailScreen>());
            },
            120));
        Driver().RunFor(1000);
        auto* bubble = Bubble(c.screen);
        ASSERT_NE(bubble, nullptr);
        EXPECT_FALSE(bubble->IsActiveSelf());

        // The no-more-moves screen may offer its restart under either of two names. The one from
        // the table is used if it can be seen, otherwise the plain restartButton; for the fail
        // screen both are the same.
        const std::string restart = Under(c.screen, c.restart)->IsActiveInHierarchy() ? c.restart : "restartButton";
        ASSERT_TRUE(Tap(c.screen, restart));
        Driver().RunFor(300);
        EXPECT_TRUE(bubble->IsActiveSelf()) << "the first restart tap warns";
        // The level must still be there: a restart on the first tap would have thrown the items
        // away before the player could read the warning.
        EXPECT_TRUE(loader->HasLevelLoaded());
        auto* view = bubble->GetComponent<features::events::EventBubbleView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->CountText(), "3");
        ASSERT_TRUE(Tap(c.screen, "closeButton"));
        EXPECT_FALSE(bubble->IsActiveSelf());
        ASSERT_TRUE(Tap(c.screen, restart));
        Driver().RunFor(300);
        EXPECT_TRUE(bubble->IsActiveSelf()) << "closed, the warning shows again";

        ASSERT_TRUE(Tap(c.screen, "eventRestartButton"));
        ASSERT_TRUE(Driver().RunUntil(
            [&] {
                // The restart's interstitial is closed once it can be.
                if (app->recordAdAsks) app->Ads().CloseWhenClosable();
                // A loaded level alone proves nothing here, since one was loaded before the
                // restart too. The wait therefore also asks for both end screens to be gone and
                // for the new field's setup to be over.
                return loader->HasLevelLoaded() && screens->IsScreenShown<keys::GameplayUi>() &&
                       !screens->IsScreenShown<keys::FailScreen>() &&
                       !screens->IsScreenShown<keys::NoMoreMovesScreen>() && !Manager().IsSetupRunning();
            },
            900));
        // The same id shows that the level was started again and that the game did not move on to
        // the next one.
        EXPECT_EQ(loader->LevelInfo()->Id(), id);
        Fresh();
    }
}

// A win that collected items shows the event view: "+n", the multiplier button "+n x m" and "x m". The rewarded
// multiplier banks the rest, counts "+n x m" and flies the items to the counter; collect goes on unmultiplied.
TEST_F(EventsFlow, TheWinScreensEventViewCollectsOrMultipliesTheLevelsItems) {
    grantingAds = true;
    for (const bool multiply : {true, false}) {
        SCOPED_TRACE(multiply ? "multiplied" : "collected");
        InEventLevel();
        ASSERT_TRUE(PlayToWin());
        ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::WinScreen>(); }, 600));
        // The popups the won level brings over the win screen go first.
        Driver().RunFor(2000);
        // These are shown over the win screen and would take the taps meant for its buttons.
        for (auto key : {app::content::ScreenKey::Of<keys::RateUsDialog>(),
                         app::content::ScreenKey::Of<keys::LikeTessalineDialog>(),
                         app::content::ScreenKey::Of<keys::BonusLevelAnnouncementPopUp>()})
            if (screens->IsScreenShown(key)) screens->HideScreen(key, false);
        Driver().RunFor(300);
        const auto win = user->EventData().WinScreenEvent();
        ASSERT_TRUE(win);
        const int n = win->CollectedResourcesOnLevel();
        // The win has already banked the level's n items, so this total includes them. With n = 4
        // and nothing banked earlier it is 4, the button offers +8, and the multiplier has only
        // the other 4 to add.
        const int banked = user->EventData().CollectedResources();
        ASSERT_GE(n, 1);
        // The level's reports name the running event.
        auto finished = analytics->Last("g_finish_level");
        ASSERT_TRUE(finished.has_value());
        EXPECT_EQ(finished->Text("regular_event"), "True");
        EXPECT_EQ(finished->Text("regular_event_name"), "aquarium_event");
        auto* object = Under("WinScreen", "eventWinView");
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->IsActiveInHierarchy());
        auto* view = object->GetComponent<features::events::EventWinView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->CountText(), "+" + std::to_string(n));
        EXPECT_EQ(view->ButtonResourcesText(), "+" + std::to_string(2 * n));
        EXPECT_EQ(view->ButtonMultiplierText(), "x2");
        // While the event view makes its offer, the ordinary button is hidden and
        // eventNewGameButton takes its place; it returns once the multiplier has been used.
        EXPECT_FALSE(Under("WinScreen", "newGameButton")->IsActiveSelf());

        // Taken on the win screen and compared once the next level runs: collecting must not move
        // the index.
        const int index = user->LevelIndex();
        if (multiply) {
            ASSERT_TRUE(Tap("WinScreen", "multiplierEventButton"));
            ASSERT_EQ(ads->rewarded.size(), 1u);
            EXPECT_EQ(ads->rewarded[0], std::make_pair(std::string("EventMultiplier"), true));
            // The text changes only after the video's reward has been handled, so it is waited
            // for; by then the bank must hold the second n.
            ASSERT_TRUE(Driver().RunUntil([&] { return view->CountText() == "+" + std::to_string(2 * n); }, 900));
            EXPECT_EQ(user->EventData().CollectedResources(), banked + n);
            EXPECT_TRUE(Under("WinScreen", "newGameButton")->IsActiveSelf());
            EXPECT_FALSE(Under("WinScreen", "multiplierEventButton")->IsActiveSelf());
            EXPECT_GE(view->FlyingIcons(), 5);
            EXPECT_LE(view->FlyingIcons(), 9);
            ASSERT_TRUE(Driver().RunUntil([&] { return view->Arrived() == view->FlyingIcons(); }, 600));
            Driver().RunFor(2100);
            // The counter starts from the total without this win's items and adds the multiplied
            // ones. With 4 banked and n = 4 that is 4 - 4 + 8 = 8, the same as banked + n.
            EXPECT_EQ(view->CounterText(), std::to_string(banked - n + 2 * n)) << "from the win's unused items";
        } else {
            ASSERT_TRUE(Tap("WinScreen", "eventNewGameButton"));
            EXPECT_GE(view->FlyingIcons(), 5);
            Driver().RunFor(1000);
            EXPECT_TRUE(screens->IsScreenShown<keys::WinScreen>()) << "the items fly first";
            ASSERT_TRUE(Driver().RunUntil([&] { return machine->IsCurrent<app::states::GameplayState>(); }, 300));
            EXPECT_EQ(user->LevelIndex(), index);
            // The total is unchanged because the items were banked at the win; collecting only
            // shows them flying.
            EXPECT_EQ(user->EventData().CollectedResources(), banked);
        }
        Fresh();
    }
}

// The pause popup's win cheat (a debug tool) hands the win screen the running event's numbers.
TEST_F(EventsFlow, ThePausesWinCheatShowsTheWinScreensEventView) {
    // The cheat needs the debug tools switched on, and they are taken from the container, so the
    // override goes in before the game starts.
    InEventLevel([](engine::di::Container& c) {
        c.Override<screens::DebugTools>().FromInstance(
            std::make_shared<screens::DebugTools>(screens::DebugTools{true}));
    });
    user->CollectResources(4);
    // Items collected on a level are not in this total yet. The check for banked + 4 after the
    // cheat therefore shows that the cheat's win banks them as an ordinary win does.
    const int banked = user->EventData().CollectedResources();
    screens->ShowScreen<keys::PauseDialog>();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::PauseDialog>(); }, 300));
    Driver().RunFor(500);
    auto dialogs = Scene().FindObjectsOfType<screens::PauseDialog>();
    ASSERT_EQ(dialogs.size(), 1u);
    dialogs.front()->WinCheat();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::WinScreen>(); }, 600));
    Driver().RunFor(500);
    EXPECT_EQ(user->EventData().CollectedResources(), banked + 4);
    auto* object = Under("WinScreen", "eventWinView");
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->IsActiveInHierarchy());
    EXPECT_EQ(object->GetComponent<features::events::EventWinView>()->CountText(), "+4");
}

// The event screen reports its showing, its close and its play; play starts the current level with the
// placement EventScreen, and the first level played from it clears the event's first-play mark.
TEST_F(EventsFlow, TheEventScreenReportsItsShowingAndItsPlay) {
    grantingAds = true;
    // This test does not go through InEventLevel, so it has to switch the recording front off
    // itself to go with the granting one.
    app->recordAdAsks = false;
    ReturningPlayer(6);
    Start();
    ASSERT_TRUE(events->HasActiveEvents());
    ClosePopups();
    user->UpdateAllResources(5);
    // Returns null at whichever step fails, and the caller's assertion reports it: ASSERT macros
    // return void and cannot be used in a lambda that returns a pointer.
    auto openScreen = [&]() -> features::events::EventScreen* {
        auto views = Scene().FindObjectsOfType<features::events::EventMenuViews>();
        if (views.size() != 1u) return nullptr;
        views.front()->OnBannerClick();
        if (!Driver().RunUntil([&] { return screens->IsScreenShown<keys::EventScreen>(); }, 300)) return nullptr;
        // The first visit opens the explainer; its last page waits for a tap.
        if (Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialEventScreen>(); }, 60)) {
            auto tutorials = Scene().FindObjectsOfType<features::events::TutorialEventScreen>();
            if (tutorials.size() != 1u) return nullptr;
            // The pages count from zero, so 2 is the third. A tap is sent only once it is reached,
            // to close the explainer and not to turn a page.
            Driver().RunUntil([&] { return tutorials.front()->Page() == 2; }, 300);
            tutorials.front()->OnTap();
            Driver().RunUntil([&] { return !screens->IsScreenShown<keys::TutorialEventScreen>(); }, 300);
        }
        auto found = Scene().FindObjectsOfType<features::events::EventScreen>();
        // The screen is handed over only when it reports itself ready, so a close or play that
        // follows does not fall into its opening.
        if (found.empty() || !Driver().RunUntil([&] { return found.front()->Ready(); }, 600)) return nullptr;
        return found.front();
    };
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    auto step = analytics->Last("g_tutorial_step");
    ASSERT_TRUE(step.has_value());
    EXPECT_EQ(step->Text("type"), "EventWithResource");
    EXPECT_EQ(step->Text("placement"), "Level");
    auto show = analytics->Last("g_regular_event_show");
    ASSERT_TRUE(show.has_value());
    EXPECT_EQ(show->Text("regular_event_name"), "aquarium_event");
    // With 5 of the first stage's 12 items the event is still in stage one, so that stage's reward
    // is the one reported.
    EXPECT_EQ(show->Text("regular_event_reward_number"), "1");
    EXPECT_EQ(show->Text("reward_type"), "Hint");
    EXPECT_EQ(show->Text("resource_count"), "5");
    screen->OnClose();
    auto close = analytics->Last("g_regular_event_action");
    ASSERT_TRUE(close.has_value());
    EXPECT_EQ(close->Text("action_done"), "Close");
    ASSERT_TRUE(Driver().RunUntil([&] { return !screens->IsScreenShown<keys::EventScreen>(); }, 300));

    // Opening and closing the screen has not used up the first play; only a level played from it
    // does.
    ASSERT_TRUE(events->EventInfo()->FirstPlayLevel());
    screen = openScreen();
    ASSERT_NE(screen, nullptr);
    // Taken before the play, so that the check below finds exactly one new start, neither none nor
    // two.
    const int starts = analytics->Count("g_start_level");
    screen->OnPlay();
    EXPECT_EQ(analytics->Last("g_regular_event_action")->Text("action_done"), "Play");
    ASSERT_TRUE(
        Driver().RunUntil([&] { return loader->HasLevelLoaded() && screens->IsScreenShown<keys::GameplayUi>(); }, 900));
    Driver().RunFor(1000);
    EXPECT_FALSE(events->EventInfo()->FirstPlayLevel());
    ASSERT_EQ(analytics->Count("g_start_level"), starts + 1);
    EXPECT_EQ(analytics->Last("g_start_level")->Text("placement"), "EventScreen");
    // Only the EventStart placement is counted, so interstitials asked for elsewhere in the game
    // do not disturb the result.
    const auto eventStarts = [&] {
        return std::count(ads->interstitials.begin(), ads->interstitials.end(),
                          app::ports::ads::InterstitialPlacement::EventStart);
    };
    EXPECT_EQ(eventStarts(), 0) << "the first level played from the event screen shows no ad";

    // The next level played from it does.
    screens->HideAllScreens(false);
    // Back to the menu by the shortest way, without finishing the level. The screens go first,
    // then the level, then the menu state is entered, so the banner can be clicked again.
    loader->UnloadLevel();
    machine->Enter<app::states::MainMenuState>();
    Driver().RunFor(500);
    screen = openScreen();
    ASSERT_NE(screen, nullptr);
    screen->OnPlay();
    ASSERT_TRUE(Driver().RunUntil([&] { return loader->HasLevelLoaded(); }, 900));
    Driver().RunFor(1000);
    EXPECT_EQ(eventStarts(), 1);
}

// A save left by many played levels: every stage of the event filled, no reward taken, the explainer never
// seen. Opening the event screen brings the explainer up above it, where a tap reaches it; the stage bar agrees
// with its text meanwhile; once it is closed the stages hand out their rewards and the picture is complete.
TEST_F(EventsFlow, AnEventScreenOverFilledStagesShowsItsExplainerOnTopAndThenTheRewards) {
    ReturningPlayer(6);
    Start();
    ASSERT_TRUE(events->HasActiveEvents());
    ClosePopups();
    auto info = events->EventInfo();
    int hints = 0;
    for (auto& stage : info->Stages()) {
        stage.Finish();
        // Adds up what the hint rewards should bring, to be compared with the player's boosters at
        // the end. Other kinds of reward are left out of the sum.
        for (auto reward : stage.Rewards()) hints += reward == app::config::RewardType::Hint ? stage.RewardCount() : 0;
    }
    user->UpdateAllResources(64);
    // A precondition: had the explainer been seen before, it would not come up and the order
    // checked below would not arise.
    ASSERT_FALSE(user->EventData().TutorialShowed());
    const int boosters = user->GetBoosterCount();

    auto views = Scene().FindObjectsOfType<features::events::EventMenuViews>();
    ASSERT_EQ(views.size(), 1u);
    views.front()->OnBannerClick();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialEventScreen>(); }, 300));
    auto found = Scene().FindObjectsOfType<features::events::EventScreen>();
    ASSERT_EQ(found.size(), 1u);
    auto* screen = found.front();
    // Although 64 items are banked and every stage is filled, the bar waits at the first stage's
    // start until the explainer is closed; text and fill have to say the same.
    EXPECT_EQ(screen->Bar().Text(), "0/12");
    EXPECT_EQ(screen->Bar().Fill(), 0.f);
    auto* explainer = Under("Screens", "TutorialEventScreen");
    ASSERT_NE(explainer, nullptr);
    // Among siblings the later one is drawn on top, so the explainer needs the higher index to be
    // seen and tapped.
    EXPECT_GT(explainer->GetSiblingIndex(), screen->GetSceneObject().GetSiblingIndex());

    // Through its pages by taps, as a player does.
    for (int tap = 0; tap < 5 && screens->IsScreenShown<keys::TutorialEventScreen>(); ++tap) {
        Driver().RunFor(300);
        // The result is ignored on purpose: a tap may come when the page has no active button, and
        // the loop simply tries again, up to five times.
        Tap("TutorialEventScreen", "tapButton");
    }
    ASSERT_TRUE(Driver().RunUntil([&] { return !screens->IsScreenShown<keys::TutorialEventScreen>(); }, 300));

    // Each filled stage's reward, above the event screen too, then the finished picture.
    bool glare = false;
    ASSERT_TRUE(Driver().RunUntil(
        [&] {
            // The glare exists for a short time only, so it is looked for on every pass and
            // remembered; looking once after the wait would miss it.
            if (auto* shown = Under("EventScreen", "glare"); shown && !shown->IsDestroyed()) glare = true;
            if (auto* reward = Under("Screens", "RewardScreen"); reward && !reward->IsDestroyed()) {
                EXPECT_GT(reward->GetSiblingIndex(), screen->GetSceneObject().GetSiblingIndex());
                // Each filled stage brings up its own reward screen and the next step waits for it
                // to be closed, so it is tapped away whenever one is found. Ready turns true when
                // none is left.
                Tap("RewardScreen", "tapButton");
            }
            return screen->Ready();
        },
        3000));
    EXPECT_TRUE(glare) << "each unlock ends with a glare over its sticker";
    Driver().RunFor(3000);
    // The parts used for the unlock must not stay behind once it is over; only the stage's own
    // sticker remains.
    for (const char* part : {"shine", "lockedSticker", "glare"}) EXPECT_EQ(Under("EventScreen", part), nullptr) << part;
    for (int i = 1; i <= 3; ++i) {
        auto* sticker = Under("EventScreen", "stage" + std::to_string(i));
        ASSERT_NE(sticker, nullptr);
        EXPECT_TRUE(sticker->IsActiveSelf());
    }
    for (const auto& stage : info->Stages()) EXPECT_TRUE(stage.RewardsReceived());
    // Each hint reward must be paid out exactly once: a stage skipped or paid twice shows up as a
    // difference here.
    EXPECT_EQ(user->GetBoosterCount(), boosters + hints);
    EXPECT_EQ(screen->Bar().Text(), "30/30");
    EXPECT_EQ(screen->Bar().Fill(), 1.f);
    EXPECT_TRUE(info->CompletedAnimationShowed());
}

// The event's screens as a player sees them, in English and German; written to $TESSALINE_SCREENSHOT_DIR when
// that is set.
TEST_F(EventsFlow, TheEventsScreensInBothLanguages) {
    bool started = false;
    for (const std::string locale : {"en", "de"}) {
        SCOPED_TRACE(locale);
        // The save is written anew for each language, before the game starts, so the stages, items
        // and finished event of the first pass do not reach the second.
        app->store->SetString("user", "{\"tutorial_finished\": true, \"current_level_index\": 6}");
        app->store->SetString("Local", locale);
        // The first language starts the game, the second restarts it over the same store, where it
        // finds the save and the language just written.
        if (started)
            Restart();
        else
            Start();
        started = true;
        // Waits for animations, forces the layout and draws two frames before saving, so the
        // picture shows settled positions. The waits run without the directory too, so the test
        // takes the same path either way. The banner in English is saved as
        // event_menu_banner_en.png.
        auto shot = [&](const std::string& name) {
            Driver().RunFor(700);
            engine::ui::LayoutRebuilder::ForceRebuild(Scene());
            Driver().RunFrames(2);
            if (const char* dir = std::getenv("TESSALINE_SCREENSHOT_DIR"))
                app->Presentation()->SaveScreenshot(std::string(dir) + "/event_" + name + "_" + locale + ".png");
        };
        ASSERT_TRUE(events->HasActiveEvents());
        ClosePopups();
        auto views = Scene().FindObjectsOfType<features::events::EventMenuViews>();
        ASSERT_EQ(views.size(), 1u);
        EXPECT_TRUE(views.front()->BannerShown());
        shot("menu_banner");

        // In progress: 7 of the first stage's 12.
        user->CompleteEventTutorial();
        user->UpdateAllResources(7);
        auto ui = app->Container().Resolve<foundation::ui_core::IUiService>();
        views.front()->OnBannerClick();
        ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::EventScreen>(); }, 300));
        Driver().RunFor(1500);
        shot("screen_in_progress");
        screens->HideScreen<keys::EventScreen>(false);

        // Shown directly with a made-up payload of 3, so no stage has to be filled to get the
        // picture.
        ui->ShowScreen<features::events::RewardScreen>(features::events::RewardScreenPayload{3}, false);
        Driver().RunFor(1600);
        shot("reward_screen");
        screens->HideScreen<keys::RewardScreen>(false);

        // Complete: every stage banked and rewarded.
        auto info = events->EventInfo();
        for (auto& stage : info->Stages()) {
            // Filled first and then marked as rewarded; with the rewards left open, the event
            // screen would start handing them out, as in the test above, and not show the finished
            // picture.
            stage.Finish();
            stage.ReceiveReward();
        }
        user->UpdateAllResources(62);
        views.front()->OnBannerClick();
        ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::EventScreen>(); }, 300));
        Driver().RunFor(1500);
        shot("screen_complete");
        screens->HideScreen<keys::EventScreen>(false);

        // Finished: the picture goes to the gallery.
        user->AddFinishedEvent(info);
        views.front()->OnGalleryClick();
        ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::CollectionsScreen>(); }, 300));
        shot("gallery");
        screens->HideScreen<keys::CollectionsScreen>(false);

        // A tile with its resource.
        info->Stages()[2] = app::save::Stage(30, {}, 0);
        EnterLevel();
        ClosePopups();
        EXPECT_GE(MarkedTiles(), 1);
        shot("tile_resource");

        // The fail screen's warning, then the win screen's event view.
        user->CollectResources(3);
        for (int i = 0; i < 4; ++i) Drag(WrongPair());
        ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::FailScreen>(); }, 120));
        Driver().RunFor(1000);
        // The first tap only opens the warning, which is what the picture needs; the restart comes
        // with the bubble's own button after it.
        ASSERT_TRUE(Tap("FailScreen", "restartButton"));
        shot("fail_bubble");
        ASSERT_TRUE(Tap("FailScreen", "eventRestartButton"));
        ASSERT_TRUE(Driver().RunUntil(
            [&] {
                if (app->recordAdAsks) app->Ads().CloseWhenClosable();
                return loader->HasLevelLoaded() && screens->IsScreenShown<keys::GameplayUi>();
            },
            900));
        ClosePopups();
        ASSERT_TRUE(PlayToWin());
        ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::WinScreen>(); }, 600));
        Driver().RunFor(2000);
        for (auto key : {app::content::ScreenKey::Of<keys::RateUsDialog>(),
                         app::content::ScreenKey::Of<keys::LikeTessalineDialog>()})
            if (screens->IsScreenShown(key)) screens->HideScreen(key, false);
        shot("win_view");
        ASSERT_TRUE(Tap("WinScreen", "eventNewGameButton"));
        // Short enough to catch the items in flight, before the win screen gives way to the next
        // level.
        Driver().RunFor(900);
        shot("win_collect");
        // Leaves the level and its screens so that this language ends on the menu, where the next
        // one begins.
        screens->HideAllScreens(false);
        loader->UnloadLevel();
        machine->Enter<app::states::MainMenuState>();
        Driver().RunFor(300);
    }
}

}  // namespace
}  // namespace tessaline::testing
