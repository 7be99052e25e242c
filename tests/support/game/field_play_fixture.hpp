#pragma once
// A playable field for tests: the shipped "Game" template laid out in a headless scene on the engine driver's
// manual clock, with the rules of play (FieldPlay), the player save over an in-memory store, lives and the
// field's save wired to one signal bus as the game wires them; the field's features and the plus-button rules
// are the fixture's fakes, bound by interface. Levels are loaded into the real field and played through the
// scripted pointer: Drag presses on the first tile's centre, moves over the others and releases. Header-only;
// include from any test program that links the game core.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/save/user_fixture.hpp"
#include "app/save/user_signal_binding.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "support/signals/every_signal.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/render/scene_frame_driver.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "engine/ui/screen_point.hpp"
#include "foundation/app_events/i_application_events_listener_collector.hpp"
#include "game/core/field/boosters/booster_game_play_manager.hpp"
#include "game/core/field/field_play.hpp"
#include "game/core/field/field_scene.hpp"
#include "game/core/field/game_field_rules.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/game_play_service.hpp"
#include "game/core/field/lives.hpp"
#include "game/core/field/plus_button_service.hpp"
#include "game/core/field/user_field_save.hpp"
#include "game/core/field/user_field_tutorial.hpp"
#include "game/core/words/presenter.hpp"
#include "game/core/words/word_types.hpp"
#include "support/engine/engine_driver.hpp"
#include "support/game/pointer_drag.hpp"

namespace tessaline::game::testing {

// A default level of one word group: each category with its words (a trash-can key such as "binTrashCan" is
// listed in its category without the marker); the seed lists the words in `order` (default: category by
// category). Batches of wordsPerPlus words follow the wordsOnStart words.
inline levels::LevelInfoPtr MakePlayLevel(
    const std::string& id, const std::vector<std::pair<std::string, std::vector<std::string>>>& categories, int columns,
    int wordsOnStart, int wordsPerPlus = 4, std::vector<std::string> order = {}, int maxChain = 10) {
    auto level = std::make_shared<levels::LevelInfo>(id);
    std::vector<levels::Category> cats;
    for (const auto& [name, words] : categories) {
        std::vector<std::string> listed;
        for (const auto& w : words) listed.push_back(RemoveAll(w, kTrashCanMarker));
        cats.emplace_back("g", "1", name, listed);
    }
    if (order.empty())
        for (const auto& [name, words] : categories) order.insert(order.end(), words.begin(), words.end());
    const int total = static_cast<int>(order.size());
    const int plus = wordsPerPlus > 0 ? std::max(0, (total - wordsOnStart + wordsPerPlus - 1) / wordsPerPlus) : 0;
    level->LevelInfoInitialize({levels::WordGroup("group", cats)}, wordsPerPlus, plus, wordsOnStart, columns, maxChain,
                               1, levels::LevelType::Default);
    level->AddSeed(levels::Seed(1, order));
    return level;
}

// The plus button's room rule, set by the test.
class ScriptedPlusButtonService : public field::IPlusButtonService {
public:
    bool room = true;
    int clicks = 0;
    bool IsEnabledPlusButton() const override { return true; }
    bool IsPossibleAddWordsAutoTest(const levels::LevelInfo*, const field::FieldRows&, std::optional<float>) override {
        return room;
    }
    bool IsEnoughSpaceOnTheField(const levels::LevelInfo*, const field::FieldRows&, float) override { return room; }
    void OnPlusButtonClick(const levels::LevelInfo*, const field::FieldRows&, int, float) override { ++clicks; }
    void OnWordsConnected(const levels::LevelInfo*, const field::FieldRows&, int, float) override {}
    bool UpdatedFieldSizeAndView(const levels::LevelInfo*, const field::FieldRows&, int, float) override {
        return room;
    }
};

// The gameplay screen shown or not as the test's flag says; no dialogs, device, ads or event.
class ScriptedFieldFeatures : public field::NoFieldFeatures {
public:
    explicit ScriptedFieldFeatures(const bool& gameplayScreenShown) : _shown(gameplayScreenShown) {}
    engine::tasks::Task<void> WaitForGameplayScreen(engine::tasks::CancellationToken token) override {
        return engine::tasks::WaitUntil([this] { return _shown; }, std::move(token));
    }

private:
    const bool& _shown;
};

// The remote rules as stored, with the shuffle's logic as the test's flag says and no interstitial.
class ScriptedFieldRules : public field::GameFieldRules {
public:
    ScriptedFieldRules(std::shared_ptr<app::config::RemoteSegmentationService> settings, const bool& newShuffleLogic)
        : GameFieldRules(std::make_shared<app::config::GeneralSettingsConfigProvider>(settings),
                         std::make_shared<app::config::ShuffleConfigProvider>(settings),
                         std::make_shared<app::config::InterPlacementConfigProvider>(settings)),
          _newShuffleLogic(newShuffleLogic) {}
    bool NewShuffleLogic() const override { return _newShuffleLogic; }
    bool GameOnPlus() const override { return false; }

private:
    const bool& _newShuffleLogic;
};

// The save over the fixture's player save; the shuffle's reload unloads and loads the fixture's level again.
class FixtureFieldSave : public field::UserFieldSave {
public:
    FixtureFieldSave(std::shared_ptr<app::save::User> user, std::shared_ptr<app::save::ILevelLoaderState> state,
                     std::shared_ptr<field::Lifes> lifes, std::function<void()> reload)
        : UserFieldSave(std::move(user), std::move(state), std::move(lifes), nullptr), _reload(std::move(reload)) {}
    bool ReloadLevel() override {
        _reload();
        return true;
    }

private:
    std::function<void()> _reload;
};

// No application notices reach the field in these tests.
class NoApplicationEvents final : public foundation::app_events::IApplicationEventsListenerCollector {
public:
    void AddListener(foundation::app_events::IApplicationEventsListener*,
                     foundation::app_events::ListenerPriorityLevel) override {}
    void RemoveListener(foundation::app_events::IApplicationEventsListener*) override {}
};

class FieldPlayFixture : public ::testing::Test, public app::save::testing::UserFixture {
protected:
    FieldPlayFixture() {
        tessaline::testing::DeclareEverySignal(*bus);
        Live().general_settings.life_count = 3;
        user = std::shared_ptr<app::save::User>(MakeUser().release());
        app::save::UserSignals signals;
        signals.saveLevelProgress = [b = bus](app::save::LevelProgress& p) {
            b->Fire(app::signals::GameplaySignal::SaveLevelProgress{&p});
        };
        user->SetSignals(std::move(signals));
        user->SetIsTutorialFinished(true);
        // The save and the lives hear a load before the field does.
        userBinding = std::make_unique<app::save::UserSignalBinding>(user, bus);
        lifes = std::make_shared<field::Lifes>(
            bus, user, std::make_shared<app::config::GeneralSettingsConfigProvider>(settings),
            std::make_shared<app::config::BonusLevelsSettingsConfigProvider>(settings),
            std::make_shared<app::config::DailySettingsConfigProvider>(settings));
    }
    ~FieldPlayFixture() override { DestroyField(); }

    // Builds the field (once per test, or again to model a restart of the game over the same save).
    void Build(bool newControlLogic = true) {
        DestroyField();
        Live().general_settings.new_control_logic = newControlLogic;
        save = std::make_shared<FixtureFieldSave>(user, loader, lifes, [this] {
            bus->Fire<app::signals::GameplaySignal::LevelUnloaded>();
            Load(loader->loaded, false);
        });
        FieldSceneOptions options;
        options.signalBus = bus;
        options.bind = [this](engine::di::Container& c) {
            c.Bind<field::IFieldSave>().FromInstance(save);
            c.Bind<field::IFieldRules>().FromInstance(rules);
            c.Bind<field::IFieldTutorial>().FromInstance(std::make_shared<field::UserFieldTutorial>(user));
            c.Bind<field::IFieldFeatures>().FromInstance(features);
            c.Bind<field::IPlusButtonService>().FromInstance(plusButton);
            c.Bind<field::Lifes>().FromInstance(lifes);
            c.Bind<BoosterGamePlayManager>().FromInstance(std::make_shared<BoosterGamePlayManager>(bus));
            c.Bind<foundation::app_events::IApplicationEventsListenerCollector>().FromInstance(
                std::make_shared<NoApplicationEvents>());
        };
        field = BuildFieldScene(scene, options);
        ASSERT_NE(field, nullptr);
        frames = std::make_unique<engine::render::SceneFrameDriver>(driver.Loop(), scene);
        play = &field->game->AddComponent<FieldPlay>();
        field->container->Inject(*play);
        play->Attach(*field->manager);
    }

    // Loads the level as the current default level of the save and runs the frames of its set-up.
    void Load(levels::LevelInfoPtr level, bool runFrames = true) {
        loader->ids[1] = level->Id();
        user->SetLevelIndex(1);
        loader->loaded = level;
        field->Load(level);
        if (runFrames) Settle();
    }

    // Runs frames until no turn is in progress and the set-up is done, then a few more.
    void Settle(int maxFrames = 600) {
        driver.RunUntil([this] { return !play->IsTurnRunning() && !Manager()->IsSetupRunning(); }, maxFrames);
        driver.RunFrames(2);
        engine::ui::LayoutRebuilder::ForceRebuild(scene);
    }

    // Presses on the first word's tile, moves over the others, releases, and lets the turn finish.
    void Drag(const std::vector<std::string>& words, bool settle = true) {
        std::vector<Presenter*> tiles;
        for (const auto& word : words) {
            tiles.push_back(Tile(word));
            ASSERT_NE(tiles.back(), nullptr) << word;
        }
        tessaline::testing::DragOverTiles(scene, driver, tiles);
        if (settle) Settle();
    }

    GamePlayFieldManager* Manager() const { return field ? field->manager : nullptr; }
    GamePlayService& Service() { return *field->service; }
    Presenter* Tile(const std::string& word) const {
        for (auto* t : Manager()->AllWordPresenters())
            if (t->Word == word) return t;
        return nullptr;
    }
    // Words of the tiles still in play, in field order.
    std::vector<std::string> InPlay() const {
        std::vector<std::string> out;
        for (auto* t : Manager()->WordPresenters()) out.push_back(t->Word);
        return out;
    }
    int Lives() const { return lifes->Count().Value(); }

    template <class S>
    std::vector<S>& Record() {
        auto list = std::make_shared<std::vector<S>>();
        subscriptions.push_back(bus->Subscribe<S>([list](const S& s) { list->push_back(s); }));
        records.push_back(list);
        return *list;
    }

    void DestroyField() {
        frames.reset();
        if (field) {
            bus->Fire<app::signals::GameplaySignal::LevelUnloaded>();
            scene.DestroyImmediate(*field->canvas);
            scene.DestroyImmediate(*field->camera);
            field.reset();
        }
        play = nullptr;
    }

    std::shared_ptr<engine::signals::SignalBus> bus = std::make_shared<engine::signals::SignalBus>();
    std::shared_ptr<app::save::User> user;
    std::unique_ptr<app::save::UserSignalBinding> userBinding;
    std::shared_ptr<field::Lifes> lifes;
    std::shared_ptr<FixtureFieldSave> save;
    bool gameplayScreenShown = true;
    bool newShuffleLogic = false;
    std::shared_ptr<ScriptedFieldRules> rules = std::make_shared<ScriptedFieldRules>(settings, newShuffleLogic);
    std::shared_ptr<ScriptedFieldFeatures> features = std::make_shared<ScriptedFieldFeatures>(gameplayScreenShown);
    std::shared_ptr<ScriptedPlusButtonService> plusButton = std::make_shared<ScriptedPlusButtonService>();

    tessaline::testing::EngineDriver driver;
    engine::scene::Scene scene;
    std::unique_ptr<FieldScene> field;
    std::unique_ptr<engine::render::SceneFrameDriver> frames;
    FieldPlay* play = nullptr;
    std::vector<engine::signals::Subscription> subscriptions;
    std::vector<std::shared_ptr<void>> records;
};

}  // namespace tessaline::game::testing
