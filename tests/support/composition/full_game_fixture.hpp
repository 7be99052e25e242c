#pragma once
// The running game for tests: the composition root with the presentation (real scene, screens and level loader)
// on the headless engine driver, started over `app->store` up to the shown main menu, entered from there into
// GameplayState and played through the scene's pointer. Header-only; include from the composition tests.
//
//   ReturningPlayer(2);
//   Start([&](engine::di::Container& c) { c.Override<IAudioService>().FromInstance(audio); });
//   EnterLevel();
//   Drag(CorrectChain(2));
//
// A test class that keeps overrides or handles of its own across Restart puts them in Configure, Resolve and
// Release.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/content/screen_keys.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/save/user.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "composition/game_object_templates.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "engine/ui/screen_point.hpp"
#include "game/core/field/field_play.hpp"
#include "game/core/field/field_progress.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/lives.hpp"
#include "game/core/words/presenter.hpp"
#include "support/app/app_context_fixture.hpp"
#include "support/game/field_moves.hpp"
#include "support/game/pointer_drag.hpp"

namespace tessaline::testing {

class FullGameFixture : public ::testing::Test {
protected:
    // Screen shows and loads still pending when the context goes would resume into it at the loop's shutdown.
    void TearDown() override {
        if (app && machine) Driver().RunFor(1500);
    }

    // The test class's overrides, applied between the build and every start (also a restart's).
    virtual void Configure(engine::di::Container&) {}
    // The test class's own handles, taken after every start and dropped by ReleaseHandles.
    virtual void Resolve() {}
    virtual void Release() {}

    // Starts the game over app->store and waits until the main menu's screen (or, on a first start, the
    // tutorial's) is up: a state left while its screen is still loading would have that screen come up over
    // the next one; and on the menu until the loading screen is gone (it covers the field). `configure` runs after Configure (this start's own overrides).
    void Start(const std::function<void(engine::di::Container&)>& configure = {}) {
        subscriptions.clear();
        app->withPresentation = true;
        app->Build();
        Configure(app->Container());
        if (configure) configure(app->Container());
        app->Start();
        machine = app->Container().Resolve<app::states::AppStateMachine>();
        screens = app->Container().Resolve<app::states::IScreenFlow>();
        namespace keys = app::content::screen_keys;
        ASSERT_TRUE(Driver().RunUntil(
            [&] {
                return (machine->IsCurrent<app::states::MainMenuState>() &&
                        screens->IsScreenShown<keys::MainMenuScreen>() &&
                        !screens->IsScreenShown<keys::LoadingScreen>()) ||
                       screens->IsScreenShown<keys::TutorialScreen>();
            },
            1200));
        game = app->Container().Resolve<composition::GameObjectTemplates>();
        ASSERT_NE(game->Field(), nullptr);
        bus = app->Container().Resolve<engine::signals::SignalBus>();
        lifes = app->Container().Resolve<game::field::Lifes>();
        loader = app->Container().Resolve<levels::ILevelLoader>();
        user = app->Container().Resolve<app::save::User>();
        service = app->Container().Resolve<game::IGamePlayService>();
        Resolve();
    }
    // Drops the test's handles into the context, so nothing of it outlives the context.
    void ReleaseHandles() {
        game.reset();
        bus.reset();
        lifes.reset();
        loader.reset();
        user.reset();
        service.reset();
        screens.reset();
        machine.reset();
        subscriptions.clear();
        Release();
    }
    // The game closes and opens again over the same store.
    void Restart() {
        auto store = app->store;
        ReleaseHandles();
        Driver().RunFrames(30);
        app.reset();
        app = std::make_unique<AppContextFixture>();
        app->store = store;
        Start();
    }

    EngineDriver& Driver() { return app->Driver(); }
    engine::scene::Scene& Scene() { return app->Presentation()->Scene(); }
    game::GamePlayFieldManager& Manager() { return *game->Manager(); }

    // A returning player's save: the tutorial done, at that level.
    void ReturningPlayer(int levelIndex) {
        app->store->SetString(
            "user", "{\"tutorial_finished\": true, \"current_level_index\": " + std::to_string(levelIndex) + "}");
    }

    // Enters the level of the save and waits for its field and the gameplay screen.
    void EnterLevel() {
        machine->Enter<app::states::GameplayState>();
        ASSERT_TRUE(
            Driver().RunUntil([&] { return screens->IsScreenShown<app::content::screen_keys::GameplayUi>(); }, 900));
        WaitForField();
    }
    void WaitForField() {
        ASSERT_TRUE(Driver().RunUntil(
            [&] {
                return loader->HasLevelLoaded() && !Manager().CreatedRowsWithWordPresenter().empty() &&
                       !Manager().IsSetupRunning();
            },
            900));
        Settle();
    }
    // Runs frames until no turn is in progress and the set-up is done, then two more, and lays out the screens.
    void Settle() {
        Driver().RunUntil([&] { return !game->Play()->IsTurnRunning() && !Manager().IsSetupRunning(); }, 900);
        Driver().RunFrames(2);
        engine::ui::LayoutRebuilder::ForceRebuild(Scene());
    }
    std::vector<game::Presenter*> InPlay() { return Manager().WordPresenters(); }
    bool IsInPlay(const game::Presenter* tile) {
        const auto& tiles = Manager().WordPresenters();
        return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
    }
    bool IsShownInPlay(const game::Presenter* tile) {
        return IsInPlay(tile) && tile->GetSceneObject().IsActiveInHierarchy();
    }
    std::vector<game::Presenter*> CorrectChain(int maxLength) {
        return testing::CorrectChain(*service, Manager(), maxLength);
    }
    std::vector<game::Presenter*> WrongPair() { return testing::WrongPair(Manager()); }
    // Presses on the first tile's centre, moves over the others, releases, and lets the turn finish.
    void Drag(const std::vector<game::Presenter*>& tiles) {
        ASSERT_FALSE(tiles.empty());
        testing::DragOverTiles(Scene(), Driver(), tiles);
        Settle();
    }
    void PlusClick() {
        testing::PlusClick(*bus, Manager(), *user, [this] { Settle(); });
    }
    // Plays the loaded level until the field reports the win; false when it could not.
    bool PlayToWin() {
        auto completed = Record<app::signals::GameplaySignal::LevelCompleted>();
        for (int turn = 0; turn < 120 && completed->empty(); ++turn) {
            auto next = CorrectChain(4);
            if (!next.empty())
                Drag(next);
            else if (Manager().WordsPlus() > 0)
                PlusClick();
            else
                return false;
        }
        return !completed->empty();
    }
    // Taps the shown, interactable button of that name under the screen (or object) of that name; false when
    // there is none.
    bool Tap(const std::string& screen, const std::string& button) {
        for (auto* b : Scene().FindObjectsOfType<engine::ui::Button>()) {
            auto& o = b->GetSceneObject();
            if (o.GetName() != button || !o.IsActiveInHierarchy() || !b->IsInteractable()) continue;
            bool under = false;
            for (auto* p = o.GetParent(); p && !under; p = p->GetParent()) under = p->GetName() == screen;
            if (!under) continue;
            engine::input::ScriptedPointer pointer(engine::input::PointerInput::For(Scene()));
            const auto at = engine::ui::GetScreenCenter(o);
            pointer.Press(at);
            Driver().RunFrames(1);
            pointer.Release(at);
            Driver().RunFrames(1);
            return true;
        }
        return false;
    }
    std::vector<app::save::WordInfo> Tiles() {
        std::vector<app::save::WordInfo> out;
        for (auto* t : Manager().AllWordPresenters()) out.push_back(game::field::ToWordInfo(*t));
        return out;
    }
    template <class S>
    std::shared_ptr<std::vector<S>> Record() {
        auto list = std::make_shared<std::vector<S>>();
        subscriptions.push_back(bus->Subscribe<S>([list](const S& s) { list->push_back(s); }));
        return list;
    }

    std::unique_ptr<AppContextFixture> app = std::make_unique<AppContextFixture>();
    std::shared_ptr<app::states::AppStateMachine> machine;
    std::shared_ptr<composition::GameObjectTemplates> game;
    std::shared_ptr<engine::signals::SignalBus> bus;
    std::shared_ptr<game::field::Lifes> lifes;
    std::shared_ptr<levels::ILevelLoader> loader;
    std::shared_ptr<app::save::User> user;
    std::shared_ptr<game::IGamePlayService> service;
    std::shared_ptr<app::states::IScreenFlow> screens;
    std::vector<engine::signals::Subscription> subscriptions;
};

}  // namespace tessaline::testing
