// The live events in the running game: the shipped default event starts for a player past its start level,
// its resources are marked on the tiles of a default level, a won level banks them into the event's stage,
// and the progress survives a restart. A bundle that fails to load leaves the game playable.

#include <memory>

#include "app/ports/events/event_resource_loader.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/content/content_system.hpp"
#include "engine/ui/button.hpp"
#include "foundation/assets/content_asset_provider.hpp"
#include "features/events/screens/event_screens.hpp"
#include "features/events/views/event_menu_views.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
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
        if (address == "aquarium_1") {
            ++failures;
            throw std::runtime_error("the bundle could not be fetched");
        }
        auto asset = co_await _inner->LoadAsset<engine::content::Asset>(std::move(address), std::move(token));
        co_return asset&& isType(*asset) ? asset : nullptr;
    }

private:
    std::shared_ptr<foundation::assets::IAssetProvider> _inner;
};

class EventsFlow : public FullGameFixture {
protected:
    void Resolve() override { events = app->Container().Resolve<app::ports::events::IEventService>(); }
    void Release() override { events.reset(); }

    // Closes the event's popups and the in-level bubble as a player does.
    void ClosePopups() {
        for (int round = 0; round < 3; ++round) {
            Driver().RunFor(300);
            for (auto key : {app::content::ScreenKey::Of<keys::EventStartScreen>(),
                             app::content::ScreenKey::Of<keys::EventFinishedScreen>(),
                             app::content::ScreenKey::Of<keys::RewardScreen>()})
                if (screens->IsScreenShown(key)) screens->HideScreen(key, false);
            if (auto* ok = Scene().Find("GameplayUi/EventTutorialView/Tutorial/bubble/continueButton");
                ok && ok->IsActiveInHierarchy())
                ok->GetComponent<engine::ui::Button>()->onClick.Invoke();
        }
        Settle();
    }
    int MarkedTiles() {
        int marked = 0;
        for (auto* tile : InPlay()) marked += tile->IsEvent ? 1 : 0;
        return marked;
    }
    bool PlayToWin() {
        auto won = std::make_shared<bool>(false);
        subscriptions.push_back(bus->Subscribe<G::LevelCompleted>([won] { *won = true; }));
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
        if (auto* ok = Scene().Find("GameplayUi/EventTutorialView/Tutorial/bubble/continueButton");
            ok && ok->IsActiveInHierarchy())
            ok->GetComponent<engine::ui::Button>()->onClick.Invoke();
    }

    std::shared_ptr<app::ports::events::IEventService> events;
};

TEST_F(EventsFlow, TheDefaultEventStartsMarksTilesFillsItsStageFromWinsAndSurvivesARestart) {
    ReturningPlayer(5);
    Start();
    EXPECT_FALSE(events->HasActiveEvents()) << "index 5 is not past the start level";
    user->SetLevelIndex(6);
    events->CheckEvents().Forget();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::EventStartScreen>(); }, 300));
    ASSERT_TRUE(events->HasActiveEvents());
    EXPECT_EQ(events->GetEventName(), "aquarium_event");
    auto content = app->Container().Resolve<app::ports::events::EventResourceLoader>();
    ASSERT_TRUE(Driver().RunUntil([&] { return content->CurrentEventsResources().count("aquarium_event") > 0; }, 300));
    ClosePopups();

    EnterLevel();
    ClosePopups();
    const int marked = MarkedTiles();
    EXPECT_GE(marked, 1) << "40% of 3 to 5 resources lie on the first field";
    ASSERT_TRUE(PlayToWin());
    const int banked = user->EventData().CollectedResources();
    EXPECT_GE(banked, 3);
    EXPECT_LE(banked, 5);

    // Killed on the win screen: the record, the total and the popup mark come back.
    Driver().RunFor(2000);
    Restart();
    ASSERT_TRUE(events->HasActiveEvents());
    EXPECT_EQ(user->EventData().CollectedResources(), banked);
    EXPECT_TRUE(events->EventInfo()->StartPopupShowed());
    EXPECT_FALSE(screens->IsScreenShown<keys::EventStartScreen>());
}

TEST_F(EventsFlow, AnEventWhoseBundleFailsToLoadLeavesTheGamePlayable) {
    ReturningPlayer(6);
    auto bundles = std::make_shared<std::shared_ptr<FailingEventBundle>>();
    Start([bundles](engine::di::Container& c) {
        c.Override<foundation::assets::IAssetProvider>()
            .FromMethod(
                [bundles](engine::di::InjectContext& ctx) -> std::shared_ptr<foundation::assets::IAssetProvider> {
                    *bundles =
                        std::make_shared<FailingEventBundle>(std::make_shared<foundation::assets::ContentAssetProvider>(
                            ctx.container.Resolve<engine::content::ContentSystem>()));
                    return *bundles;
                })
            .AsSingle();
    });
    ASSERT_TRUE(*bundles);
    EXPECT_GE((*bundles)->failures, 1);
    EXPECT_TRUE(user->DownloadedBundlesIds().empty()) << "a failed load is not recorded as on the device";
    ASSERT_TRUE(events->HasActiveEvents());
    ClosePopups();
    EnterLevel();
    ClosePopups();
    EXPECT_EQ(MarkedTiles(), 0) << "no content, no marks";
    EXPECT_TRUE(PlayToWin());
}

// The event's screens as a player sees them, in English and German; written to $TESSALINE_SCREENSHOT_DIR when
// that is set.
TEST_F(EventsFlow, TheEventsScreensInBothLanguages) {
    bool started = false;
    for (const std::string locale : {"en", "de"}) {
        SCOPED_TRACE(locale);
        app->store->SetString("user", "{\"tutorial_finished\": true, \"current_level_index\": 6}");
        app->store->SetString("Local", locale);
        if (started)
            Restart();
        else
            Start();
        started = true;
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

        ui->ShowScreen<features::events::RewardScreen>(features::events::RewardScreenPayload{3}, false);
        Driver().RunFor(1600);
        shot("reward_screen");
        screens->HideScreen<keys::RewardScreen>(false);

        // Complete: every stage banked and rewarded.
        auto info = events->EventInfo();
        for (auto& stage : info->Stages()) {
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
        screens->HideAllScreens(false);
        loader->UnloadLevel();
        machine->Enter<app::states::MainMenuState>();
        Driver().RunFor(300);
    }
}

}  // namespace
}  // namespace tessaline::testing
