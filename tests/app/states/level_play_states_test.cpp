/*
 * Drives the play states for default, daily and bonus levels through wins, losses and early exits.
 * The fixture binds fakes into a container, from which the state factory builds the states; tests
 * enter a state, fire gameplay signals on the bus and advance time with the driver. Effects are
 * read back from the shared journal, the recorded screen calls, the ad requests, the user and its
 * store. A win acts partly at the signal and partly after timed delays, so a test has to run the
 * win road before it checks the result state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/ports/flow/i_popup_order_service.hpp"
#include "app/config/config_providers.hpp"
#include "app/save/user_fixture.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "support/signals/every_signal.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "app/states/recording_screen_flow.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::app::states {

namespace keys = app::content::screen_keys;
namespace {

using signals::GameplaySignal;

// Keeps the last loaded level until it is unloaded, as the play states reuse a level that is still
// there. Each kind of load leaves its own trace, so tests can tell which one a state chose.
class FakeLoader : public levels::ILevelLoader {
public:
    levels::LevelInfoPtr LevelInfo() const override { return loaded; }
    bool IsGenerated() const override { return false; }
    void UnloadLevel() override {
        loaded = nullptr;
        ++unloads;
    }
    void LoadLevel(int index) override {
        loadedIndexes.push_back(index);
        // The id carries the index, so each index gives a distinguishable level.
        loaded = save::testing::MakeLevel("level-" + std::to_string(index));
    }
    void LoadBonusLevel(const std::string& id) override {
        bonusIds.push_back(id);
        loaded = save::testing::MakeLevel(id, levels::LevelType::BonusLevel);
    }
    levels::LevelInfoPtr GetLevel(int) override { return nullptr; }
    levels::LevelInfoPtr GetLevelByType(levels::LevelType, const std::string&) override { return nullptr; }
    std::string GetLevelId(levels::LevelType, int) override { return ""; }
    void InitializeLocalLevels() override {}
    void InitializeLevelsOnDevice() override {}
    void Initialize(std::shared_ptr<levels::ILevelLoaderUser>) override {}
    void LoadDailyChallengeLevel(levels::IDailyChallengeLevelSource& source) override {
        ++dailyLoads;
        // The level comes from the source passed in. In this fixture that is FakeServices, so the
        // loaded id is "daily".
        loaded = source.GetDailyChallengeLevel();
    }

    levels::LevelInfoPtr loaded;
    std::vector<int> loadedIndexes;
    std::vector<std::string> bonusIds;
    int unloads = 0;
    int dailyLoads = 0;
};

// One journal for every collaborator, so the order of the win road shows.
struct Journal {
    std::vector<std::string> lines;
};

using ports::ads::InterstitialPlacement;

// Records every interstitial request in full and also notes it in the journal, which places it
// among the other steps of a win. Both overloads end in Record.
class FakeAds : public ports::ads::AdsServiceDecorator {
public:
    struct Request {
        InterstitialPlacement placement = InterstitialPlacement::GameFinish;
        bool plusButton = false;
        std::string levelId;  // the daily overload only
        int levelNumber = 0;  // the daily overload only
    };

    explicit FakeAds(Journal& j) : journal(j) {}
    void Initialize() override {}
    void Dispose() override {}
    void Init(std::shared_ptr<save::User>, std::shared_ptr<levels::ILevelLoader>) override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    bool RewardedReady() const override { return false; }
    bool InterReady() const override { return false; }
    engine::tasks::Task<bool> ShowInterstitialAsync(InterstitialPlacement placement, bool plusButton,
                                                    engine::tasks::CancellationToken) override {
        // The general overload has no level to report, so the id stays empty and the number 0.
        return Record({placement, plusButton, {}, 0});
    }
    engine::tasks::Task<bool> ShowInterstitialAsync(InterstitialPlacement placement, std::string levelId,
                                                    int levelIndex, engine::tasks::CancellationToken) override {
        return Record({placement, false, std::move(levelId), levelIndex});
    }
    engine::tasks::Task<bool> ShowRewardedVideoAsync(std::string, bool) override { co_return false; }
    void ShowNoInternetConnectionPopupForRewardCheck() override {}

    // Held by reference, so the journal has to exist before this object is built.
    Journal& journal;
    std::vector<Request> requests;

private:
    // Takes the request by value, since a coroutine keeps its own copy of value parameters while a
    // reference could outlive its target. The result is false, and the win road must reach the
    // result state all the same.
    engine::tasks::Task<bool> Record(Request request) {
        requests.push_back(std::move(request));
        journal.lines.push_back("interstitial");
        co_return false;
    }
};

// One object stands behind all the service interfaces, so their calls land in one journal and the
// tests steer them through the public fields. The fixture binds the same instance under five
// interfaces; the sixth, the level source, is handed out by LevelSource.
class FakeServices : public ports::analytics::IAnalyticsByLevelTypeService,
                     public app::ports::events::IEventService,
                     public app::ports::flow::IPopupOrderService,
                     public app::ports::daily_bonus::IBonusLevelManager,
                     public app::ports::daily_bonus::IDailyChallengeManager,
                     public levels::IDailyChallengeLevelSource {
public:
    explicit FakeServices(Journal& j) : journal(j) {}
    void FinishLevelEvent() override { journal.lines.push_back("finish event"); }
    void StartLevelEvent(ports::analytics::StartLevelPlacement) override {}
    void FailLevelEvent(save::Placement, levels::LevelType) override {}
    void FailDailyLevelOnExit(const save::FailShowedInfo&) override {}
    void ContinueGame(const std::string&) override {}
    void SecondChanceShowEvent() override {}
    void SecondChanceActionEvent() override {}
    void RowsAddedEvent() override {}
    void ShopShowEvent() override {}
    std::pair<std::string, int> GetAllCategoriesFromLevelForAnalytics(const levels::LevelInfo*) override { return {}; }
    void Initialize() override {}
    engine::tasks::Task<void> CheckEvents() override { co_return; }
    bool HasActiveEvents() const override { return hasEvent; }
    bool Enable() const override { return true; }
    const config::DefaultCalendarEvent* DefaultCalendarEvent() const override { return nullptr; }
    bool AnyStageNotFinished() const override { return false; }
    // Gives three situations: null without an event, an event whose start popup has not been
    // shown, and one whose popup has. The info is built anew on each call, so a changed flag takes
    // effect at the next call.
    save::EventInfoPtr EventInfo() const override {
        if (!hasEvent) return nullptr;
        auto info = std::make_shared<save::EventInfo>();
        if (startPopupShowed) info->SetUpStartPopupShowValue();
        return info;
    }
    save::EventData& EventData() const override { return eventData; }
    int GetMultiplierValue() const override { return 0; }
    void TryToCollectResources(const app::ports::events::EventWords&) override {}
    void TryToShowGameplayTutorial(const app::ports::events::EventWords&) override {}
    app::ports::events::StageIndexInfo GetCurrentStageIndexInfo() const override { return {}; }
    std::string GetEventName() const override { return {}; }
    int CollectedResourceForStage(const std::string&, int) const override { return 0; }
    int UnusedResources() const override { return 0; }
    engine::tasks::Task<void> CheckEventsState(engine::tasks::CancellationToken) override { co_return; }
    bool HasFinishedStages() const override { return false; }
    engine::tasks::Task<void> CheckEventsWithFinish() override { co_return; }
    // Mutable because the const EventData() hands out a non-const reference to it.
    mutable save::EventData eventData;
    void TryCollectResourcesForStage(bool multiplied) override {
        // The two texts let the order checks tell a plain collection from a multiplied one.
        journal.lines.push_back(multiplied ? "collect x" : "collect");
    }
    engine::tasks::Task<void> TryToShowPopups() override {
        journal.lines.push_back("popups");
        co_return;
    }
    bool CheckOnDialogsOpen() const override { return true; }
    bool BonusGameAvailable() override { return false; }
    bool LevelIsBonus() const override { return false; }
    int NextBonusLevelIndex() override { return 0; }
    app::ports::daily_bonus::BonusLevelCategories GetNextLevelCategories() override { return {}; }
    void UpdateActiveQuoteIDs(int) override {}
    const std::vector<int>& ActiveQuoteIDs() const override { return quoteIds; }
    std::string CollectLevelThemes() const override { return {}; }
    void SkipBonusLevel(bool) override {}
    void UpdateUnfinishedData() override {}
    engine::scene::ObjectPtr<engine::scene::Component> GamePlayFieldManager() const override { return nullptr; }
    ports::analytics::IBonusLevelsAnalytics& BonusLevelsAnalytics() const override { return bonusAnalytics; }
    void OnDefaultLevelFinished() override { journal.lines.push_back("bonus cadence"); }
    std::string NextBonusLevelId() override { return bonusId; }
    void CompleteBonusLevel(const levels::LevelInfoPtr& level) override {
        // A null level is written as "none", so a call without a level shows in the journal
        // instead of crashing the test.
        journal.lines.push_back("bonus complete " + (level ? level->id : std::string("none")));
    }
    levels::IDailyChallengeLevelSource& LevelSource() override { return *this; }
    levels::LevelInfoPtr GetDailyChallengeLevel() override {
        return save::testing::MakeLevel("daily", levels::LevelType::DailyChallenge);
    }
    float AnalyticsPlayTime() const override { return playTime; }
    // Overwrites the old value, so a caller that wants a running total has to add before it calls.
    void SetupPlayTime(float seconds) override { playTime = seconds; }
    void ClearLastSave() override { journal.lines.push_back("clear daily save"); }
    void SetSkipEventState(bool value) override { journal.lines.push_back(value ? "skip on" : "skip off"); }
    std::string ActualLevelId() const override { return "daily-7"; }
    // Counted from zero: the daily test expects 6 to reach the ad request as level number 7.
    int ActualLevelIndex() const override { return 6; }
    bool SendSkipEventState() const override { return false; }
    void SendSkipEvent() override {}
    bool IsFeatureAvailable() const override { return false; }
    bool IsActivated() const override { return false; }
    app::ports::daily_bonus::ButtonState GetDailyButtonState() override {
        return app::ports::daily_bonus::ButtonState::Locked;
    }
    bool IsDailyTutorialAvailable(app::save::TutorialType) const override { return false; }
    const platform::time::DateTime& SelectedChallengeDate() const override { return _selectedDate; }
    void SetSelectedDate(const platform::time::DateTime& date) override { _selectedDate = date; }
    platform::time::DateTime GetToday() const override { return {}; }
    platform::time::DateTime _selectedDate;

    Journal& journal;
    bool hasEvent = false;
    bool startPopupShowed = false;
    // Tests clear this to act out that no bonus level is available.
    std::string bonusId = "bonus-1";
    float playTime = 0.0f;
    std::vector<int> quoteIds;
    // Mutable because the const BonusLevelsAnalytics() returns a non-const reference to this
    // member.
    struct : ports::analytics::IBonusLevelsAnalytics {
        void SendBonusLevelProposalShow(const std::string&) override {}
        void SendBonusLevelActionEvent(ports::analytics::BonusOfferAction, const std::string&) override {}
        void SendSkipEvent(int, const std::string&, int, int) override {}
        void SendTutorialEvent(int) override {}
        void SaveBonusLevelFailedFlag() override {}
        void SendSavedBonusLevelFailedLevel() override {}
    } mutable bonusAnalytics;
};

// The play states with their result and menu states.
class PlayMachine : public StateMachine<BaseGameState> {
public:
    PlayMachine(std::shared_ptr<StateFactory<BaseGameState>> factory, std::shared_ptr<engine::signals::SignalBus> bus,
                std::shared_ptr<IScreenFlow> screens)
        : StateMachine(std::move(factory),
                       StatesOf<MainMenuState, GameplayState, LevelCompleteState, DailyChallengeState,
                                DailyChallengeCompleteState, BonusLevelState, BonusLevelCompleteState>()),
          _bus(std::move(bus)),
          _screens(std::move(screens)) {}

protected:
    // Gives a state the bus, the screens and the machine itself, which it needs to move on to the
    // next state. The two members are set only after the base constructor has run, so no state may
    // be created in that constructor; the fixture calls Initialize once the machine is complete.
    void OnStateCreated(BaseGameState& state) override { state.Inject(_bus, _screens, this); }

private:
    std::shared_ptr<engine::signals::SignalBus> _bus;
    std::shared_ptr<IScreenFlow> _screens;
};

// Wires a real user and the real states to fakes. Two loaders are in play: the inherited `loader`
// serves the user's own level lookups, while `levelLoader` is the one the states load from and
// unload. A test that needs saved progress has to fill the first as well.
class LevelPlayStatesTest : public ::testing::Test, public save::testing::UserFixture {
protected:
    LevelPlayStatesTest() {
        // Declares the signals before the user, the machine and the states get to work with the
        // bus.
        tessaline::testing::DeclareEverySignal(*bus);
        user = std::shared_ptr<save::User>(MakeUser().release());
        // The default for all tests here, so entering the gameplay state loads the player's own
        // level; the tutorial cases switch it back.
        user->SetIsTutorialFinished(true);
        container->Bind<engine::signals::SignalBus>().FromInstance(bus);
        container->Bind<IScreenFlow>().FromInstance(screens);
        container->Bind<save::User>().FromInstance(user);
        container->Bind<levels::ILevelLoader>().FromInstance(levelLoader);
        container->Bind<config::GeneralSettingsConfigProvider>().FromInstance(
            std::make_shared<config::GeneralSettingsConfigProvider>(settings));
        container->Bind<TickableManager>().FromInstance(timer);
        container->Bind<ports::ads::AdsServiceDecorator>().FromInstance(ads);
        // From here on the same `services` object is bound under one interface after another, so
        // its fields affect all of them together.
        container->Bind<ports::analytics::IAnalyticsByLevelTypeService>().FromInstance(services);
        container->Bind<app::ports::events::IEventService>().FromInstance(services);
        container->Bind<app::ports::flow::IPopupOrderService>().FromInstance(services);
        container->Bind<app::ports::daily_bonus::IBonusLevelManager>().FromInstance(services);
        container->Bind<app::ports::daily_bonus::IDailyChallengeManager>().FromInstance(services);
        container->Bind<StateFactory<BaseGameState>>().ToSelf().AsSingle();
        // Resolved after the bindings above, so the factory's container already holds what the
        // states ask for.
        machine = std::make_shared<PlayMachine>(container->Resolve<StateFactory<BaseGameState>>(), bus, screens);
        machine->Initialize();
    }

    // Sends whatever level the loader holds at that moment, which is null when nothing is loaded,
    // so a play state is normally entered first.
    void FireWin() { bus->Fire(GameplaySignal::LevelCompleted{levelLoader->loaded}); }
    // Past the win pause, the animation delay and the interstitial delay.
    void RunWinRoad() { driver.RunFor(1500 + 100 + 100 + 50); }
    template <class TKey>
    bool Shown() const {
        return screens->IsScreenShown<TKey>();
    }
    // Gives the user real progress on level `index` by shuffling a single tile. The index must lie
    // within `loader->ids`, as the lookup is unchecked. The ASSERT at the end leaves only this
    // helper, so a calling test runs on after marking the failure.
    void GiveLevelProgress(int index) {
        user->SetLevelIndex(index);
        loader->loaded = save::testing::MakeLevel(loader->ids[index]);
        app::save::WordInfo tile("apple", "Fruits", false, false, 0, {}, false, false);
        app::save::LevelProgress::WordsByCategory byCategory;
        byCategory.Set("Fruits", {tile});
        user->SetWordDataForShuffle({tile}, byCategory);
        ASSERT_TRUE(user->HasLevelProgress());
    }

    testing::EngineDriver driver;
    std::shared_ptr<engine::signals::SignalBus> bus = std::make_shared<engine::signals::SignalBus>();
    std::shared_ptr<RecordingScreenFlow> screens = std::make_shared<RecordingScreenFlow>();
    std::shared_ptr<engine::di::Container> container = std::make_shared<engine::di::Container>();
    std::shared_ptr<save::User> user;
    std::shared_ptr<FakeLoader> levelLoader = std::make_shared<FakeLoader>();
    std::shared_ptr<TickableManager> timer = std::make_shared<TickableManager>();
    // Declared ahead of `ads` and `services`, whose initializers take a reference to it.
    Journal journal;
    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>(journal);
    std::shared_ptr<FakeServices> services = std::make_shared<FakeServices>(journal);
    std::shared_ptr<PlayMachine> machine;
};

TEST_F(LevelPlayStatesTest, EntryLoadsTheTutorialOrThePlayersLevelAndKeepsALoadedOne) {
    // An index other than 0, so loading the tutorial (0) and loading the player's level (7) cannot
    // be confused.
    user->SetLevelIndex(7);
    user->SetIsTutorialFinished(false);
    machine->Enter<GameplayState>();
    EXPECT_EQ(levelLoader->loadedIndexes, std::vector<int>{0});
    EXPECT_TRUE(Shown<keys::GameplayUi>());
    machine->Enter<MainMenuState>();

    // Without this the next entry would find the old level and load nothing.
    levelLoader->UnloadLevel();
    user->SetIsTutorialFinished(true);
    // A replay asked for from the settings loads level 0 again even though the tutorial is
    // finished.
    user->SetIsTutorialFromSettings(true);
    machine->Enter<GameplayState>();
    EXPECT_EQ(levelLoader->loadedIndexes, (std::vector<int>{0, 0}));
    machine->Enter<MainMenuState>();

    levelLoader->UnloadLevel();
    user->SetIsTutorialFromSettings(false);
    machine->Enter<GameplayState>();
    EXPECT_EQ(levelLoader->loadedIndexes, (std::vector<int>{0, 0, 7}));

    // A restart with the level still on the field reuses it.
    machine->Enter<GameplayState>();
    EXPECT_EQ(levelLoader->loadedIndexes.size(), 3u);
}

TEST_F(LevelPlayStatesTest, DefaultWinRunsTheBookkeepingThenTheResultState) {
    // With a minimum of 0 the new index 4 is above the limit, so the interstitial belongs to the
    // expected order.
    Live().general_settings.ad_minimum_level = 0;
    user->SetLevelIndex(3);
    machine->Enter<GameplayState>();
    FireWin();
    // These two steps run inside the signal itself, before any time has passed.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"collect", "finish event"}));
    driver.RunFor(1500);
    EXPECT_EQ(user->LevelIndex(), 3) << "the index moves after the win pause and the animation delay";
    RunWinRoad();
    EXPECT_EQ(user->LevelIndex(), 4);
    EXPECT_EQ(levelLoader->unloads, 1);
    EXPECT_TRUE(machine->IsCurrent<LevelCompleteState>());
    EXPECT_TRUE(Shown<keys::WinScreen>());
    // The later steps join in a fixed order, with the interstitial last. The event resources are
    // collected before the event is finished.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"collect", "finish event", "bonus cadence", "popups", "interstitial"}));
    ASSERT_EQ(ads->requests.size(), 1u);
    EXPECT_EQ(ads->requests[0].placement, InterstitialPlacement::GameFinish);
    EXPECT_FALSE(ads->requests[0].plusButton);
}

TEST_F(LevelPlayStatesTest, AWinIsStoredAtOnceSoAStopInTheWinPauseResumesAtTheNextLevel) {
    // Starts from saved progress, so the null checked below is the win's doing and not the
    // starting state.
    GiveLevelProgress(2);
    machine->Enter<GameplayState>();
    FireWin();
    EXPECT_EQ(Stored()["current_level_index"], 3) << "the next index is stored with the cleared progress";
    EXPECT_TRUE(Stored()["level_progress"].is_null());
    EXPECT_EQ(user->LevelIndex(), 2) << "the win pause still shows the won level";

    // The won field makes no new progress record.
    user->OnTurnProcessed(false, levels::LevelType::Default);
    user->OnTurnEnded();
    user->OnPlusClick(levels::LevelType::Default);
    EXPECT_EQ(user->LevelProgress(), nullptr);
    EXPECT_TRUE(Stored()["level_progress"].is_null());

    // A stop in the pause: the next launch plays the next level from its start.
    auto relaunched = MakeUser();
    EXPECT_EQ(relaunched->LevelIndex(), 3);
    EXPECT_FALSE(relaunched->HasLevelProgress());

    RunWinRoad();
    // The index in memory catches up with the stored one. It is 3 and not 4, so the win is not
    // counted twice.
    EXPECT_EQ(user->LevelIndex(), 3);
    EXPECT_EQ(Stored()["current_level_index"], 3);
    EXPECT_TRUE(machine->IsCurrent<LevelCompleteState>());
    // The next level's field keeps its progress again.
    loader->loaded = save::testing::MakeLevel(loader->ids[3]);
    user->OnLevelLoaded(loader->loaded);
    EXPECT_NE(user->LevelProgress(), nullptr);
}

TEST_F(LevelPlayStatesTest, InterstitialFollowsTheMinimumLevelAndTheEventsStartPopup) {
    struct Case {
        int index;
        bool hasEvent;
        bool startPopupShowed;
        bool expected;
    };
    // The limit is compared with the index after the win: from 4 the player moves to 5, which is
    // not above 5, while from 5 the move to 6 allows the ad. The event then decides between the
    // last two cases.
    const std::vector<Case> cases = {
        {4, false, false, false},  // new index 5 is not above 5
        {5, false, false, true},
        {5, true, true, true},
        {5, true, false, false},  // running event whose start popup is not shown yet
    };
    Live().general_settings.ad_minimum_level = 5;
    for (const auto& c : cases) {
        // Packs the case into one number for the failure message: index 5 with an event and no
        // popup gives 510.
        SCOPED_TRACE(c.index * 100 + c.hasEvent * 10 + c.startPopupShowed);
        // The fixture is shared by all cases, so requests of the previous one have to go first.
        ads->requests.clear();
        services->hasEvent = c.hasEvent;
        services->startPopupShowed = c.startPopupShowed;
        user->SetLevelIndex(c.index);
        levelLoader->UnloadLevel();
        machine->Enter<GameplayState>();
        FireWin();
        RunWinRoad();
        EXPECT_EQ(ads->requests.size(), c.expected ? 1u : 0u);
        EXPECT_TRUE(machine->IsCurrent<LevelCompleteState>());
    }
}

TEST_F(LevelPlayStatesTest, TutorialAndSettingsReplayWinsKeepTheSavedProgress) {
    struct Case {
        int index;
        bool fromSettings;
        bool kept;
    };
    // Level 0 keeps its progress as the tutorial, level 2 keeps it when replayed from the
    // settings, and an ordinary win on level 2 clears it.
    for (const Case c : {Case{0, false, true}, Case{2, true, true}, Case{2, false, false}}) {
        SCOPED_TRACE(c.index);
        // Built again for each case, as a previous win may have cleared it.
        GiveLevelProgress(c.index);
        user->SetIsTutorialFromSettings(c.fromSettings);
        machine->Enter<GameplayState>();
        FireWin();
        // Checked before any time runs, because the progress is cleared at the win signal and not
        // at the end of the win road.
        EXPECT_EQ(user->HasLevelProgress(), c.kept);
        RunWinRoad();
        machine->Enter<MainMenuState>();
    }
}

TEST_F(LevelPlayStatesTest, LeavingBanksTheAttemptTimeClosesThePauseDialogAndStopsListening) {
    machine->Enter<GameplayState>();
    // Drops time counted during entry, so `attempt` covers just the frames below.
    timer->ResetElapsedTime();
    for (int i = 0; i < 30; ++i) {
        driver.RunFrames(1);
        // The timer is ticked by hand after each frame, as the fixture does not connect it to the
        // driver.
        timer->Tick();
    }
    // Peeking leaves the elapsed time in place, so the state still finds the full amount to bank
    // when it is left.
    const float attempt = timer->PeekElapsedTime();
    EXPECT_GT(attempt, 0.4f);
    screens->ShowScreen<keys::PauseDialog>();
    int pauseClosed = 0;
    auto sub = bus->Subscribe<GameplaySignal::PauseDialogClosed>([&] { ++pauseClosed; });
    // Clears the calls made so far, so front() below is the first thing that leaving does to the
    // screens.
    screens->calls.clear();
    const float before = user->LastPlayedLevelTimeSpent();

    machine->Enter<MainMenuState>();
    // The attempt is added to the time already banked, and the timer starts again from zero.
    EXPECT_FLOAT_EQ(user->LastPlayedLevelTimeSpent(), before + attempt);
    EXPECT_EQ(timer->PeekElapsedTime(), 0.0f);
    EXPECT_EQ(screens->calls.front(), "hide PauseDialog instant");
    EXPECT_EQ(pauseClosed, 1);

    const int index = user->LevelIndex();
    // Fired after the state was left: neither the win nor the loss may have an effect. The empty
    // journal shows that not even the first step of a win, the collecting, took place.
    FireWin();
    bus->Fire(GameplaySignal::NoLivesLeft{});
    RunWinRoad();
    EXPECT_EQ(user->LevelIndex(), index);
    EXPECT_FALSE(Shown<keys::FailScreen>());
    EXPECT_TRUE(journal.lines.empty());
}

TEST_F(LevelPlayStatesTest, AWinStillReachesTheResultStateWhenTheStateIsLeftDuringThePause) {
    user->SetLevelIndex(2);
    machine->Enter<GameplayState>();
    FireWin();
    // Leaves 500 ms into the 1500 ms pause. The win was accepted before the exit, so its road runs
    // on, moves the index from 2 to 3 and takes the machine out of the menu.
    driver.RunFor(500);
    machine->Enter<MainMenuState>();
    RunWinRoad();
    EXPECT_EQ(user->LevelIndex(), 3);
    EXPECT_TRUE(machine->IsCurrent<LevelCompleteState>());
}

TEST_F(LevelPlayStatesTest, LossesPutUpTheirScreens) {
    struct Case {
        const char* name;
        std::function<void()> enter;
        std::vector<std::string> noLives;
        std::vector<std::string> noMoves;
    };
    // Entering is wrapped in a function because the state is a template argument and cannot be
    // stored as a value. The daily level differs in one point: its fail screen appears instantly.
    const std::vector<Case> cases = {
        {"default", [&] { machine->Enter<GameplayState>(); }, {"show FailScreen"}, {"show NoMoreMovesScreen"}},
        {"daily",
         [&] { machine->Enter<DailyChallengeState>(); },
         {"show FailScreen instant"},
         {"show NoMoreMovesScreen"}},
        {"bonus", [&] { machine->Enter<BonusLevelState>(); }, {"show FailScreen"}, {"show NoMoreMovesScreen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        levelLoader->UnloadLevel();
        c.enter();
        // Removes the calls made by entering, so the comparison sees the loss alone.
        screens->calls.clear();
        bus->Fire(GameplaySignal::NoLivesLeft{});
        EXPECT_EQ(screens->calls, c.noLives);
        // Takes the fail screen down before the second loss signal, so each loss is checked with
        // the other's screen hidden.
        screens->HideScreen<keys::FailScreen>();
        screens->calls.clear();
        bus->Fire(GameplaySignal::MovesLeft{});
        EXPECT_EQ(screens->calls, c.noMoves);
        screens->HideScreen<keys::NoMoreMovesScreen>();
        machine->Enter<MainMenuState>();
    }
}

TEST_F(LevelPlayStatesTest, DailyLevelBanksPlayTimeAndEndsInItsResultState) {
    machine->Enter<DailyChallengeState>();
    EXPECT_EQ(levelLoader->dailyLoads, 1);
    ASSERT_TRUE(levelLoader->loaded);
    EXPECT_EQ(levelLoader->loaded->id, "daily");
    for (int i = 0; i < 60; ++i) {
        driver.RunFrames(1);
        timer->Tick();
    }
    // Drops what entry and play have noted, leaving the entries of the loss.
    journal.lines.clear();
    bus->Fire(GameplaySignal::MovesLeft{});
    // The play time is handed over at the loss itself, while the state is still active. The 60
    // ticked frames must add up to more than 0.9.
    EXPECT_GT(services->playTime, 0.9f);
    EXPECT_EQ(journal.lines, std::vector<std::string>{"skip off"});
    screens->HideScreen<keys::NoMoreMovesScreen>();

    journal.lines.clear();
    FireWin();
    RunWinRoad();
    // Shorter than a default win: nothing is collected, and neither the bonus cadence nor the
    // popups run. The daily save is cleared before the ad is requested.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"finish event", "clear daily save", "interstitial"}));
    ASSERT_EQ(ads->requests.size(), 1u);
    EXPECT_EQ(ads->requests[0].placement, InterstitialPlacement::GameFinishDaily);
    EXPECT_EQ(ads->requests[0].levelId, "daily-7");
    // The state passes the zero-based index 6 on as 7.
    EXPECT_EQ(ads->requests[0].levelNumber, 7);
    EXPECT_EQ(levelLoader->unloads, 1);
    EXPECT_TRUE(machine->IsCurrent<DailyChallengeCompleteState>());
}

TEST_F(LevelPlayStatesTest, BonusLevelCompletesOrFallsBackToTheMenuWithoutALevel) {
    machine->Enter<BonusLevelState>();
    EXPECT_EQ(levelLoader->bonusIds, std::vector<std::string>{"bonus-1"});
    EXPECT_TRUE(Shown<keys::GameplayUi>());
    FireWin();
    RunWinRoad();
    // Here the ad comes before the completion, the reverse of the daily order. The id in the entry
    // shows that the won level is still at hand when it is completed.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"interstitial", "bonus complete bonus-1"}));
    EXPECT_TRUE(machine->IsCurrent<BonusLevelCompleteState>());

    // Hides the gameplay screen of the first run, so the check below speaks for the second entry
    // only.
    screens->HideAllScreens(false);
    // With an empty id the state must load nothing, so the list stays at one entry, and it goes to
    // the menu without showing the gameplay screen.
    services->bonusId.clear();
    machine->Enter<BonusLevelState>();
    EXPECT_EQ(levelLoader->bonusIds.size(), 1u);
    EXPECT_FALSE(Shown<keys::GameplayUi>());
    EXPECT_TRUE(machine->IsCurrent<MainMenuState>());
}

}  // namespace
}  // namespace tessaline::app::states
