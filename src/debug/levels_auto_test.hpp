#pragma once
// LevelsAutoTest: a debug scene component with its own button beside the play field. Pressed, it plays the
// loaded level with no player: joins every pair of one category a straight line links, adds plus batches
// while the field has room, and counts how many of 10 tries end with no tile left. One series per seed of
// the level, one log line per level with the success rate ("patency"); with allLevelsTest it goes on
// through as many levels as the default sequence holds. Every wait runs on the task scheduler in game time;
// a run stops when the component is destroyed. Main loop only.
#include <memory>
#include <string>
#include <vector>

#include "app/config/config_providers_fwd.hpp"
#include "app/content/level_database.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "app/states/app_state_machine.hpp"
#include "engine/di/container.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "engine/ui/button.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/i_game_play_service.hpp"
#include "game/core/field/plus_button_service.hpp"

namespace tessaline::debug {

class LevelsAutoTest : public engine::scene::Component {
public:
    static constexpr int Trying = 10;
    static constexpr int Delay = 300;
    static constexpr int Percent = 100;
    static constexpr int WordSelected = 2;

    using Dependencies =
        engine::di::Deps<app::save::User, engine::signals::SignalBus, levels::ILevelLoader, game::IGamePlayService,
                         game::field::IPlusButtonService, app::states::AppStateMachine, configs::SOLevels,
                         app::config::BonusLevelsSettingsConfigProvider, app::config::LevelSequenceConfigProvider>;

    // Authored.
    engine::ui::Button* button = nullptr;
    bool allLevelsTest = false;
    game::GamePlayFieldManager* gamePlayFieldManager = nullptr;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
    void Inject(std::shared_ptr<app::save::User> user, std::shared_ptr<engine::signals::SignalBus> signalBus,
                std::shared_ptr<levels::ILevelLoader> levelLoader,
                std::shared_ptr<game::IGamePlayService> gamePlayService,
                std::shared_ptr<game::field::IPlusButtonService> plusButtonService,
                std::shared_ptr<app::states::AppStateMachine> stateMachine, std::shared_ptr<configs::SOLevels> soLevels,
                std::shared_ptr<app::config::BonusLevelsSettingsConfigProvider> bonusLevelsSettings,
                std::shared_ptr<app::config::LevelSequenceConfigProvider> levelSequence);

    // Started by the button and not awaited.
    engine::tasks::Task<void> RunTest();

    // One removal pass over one category's pairs: skips a pair with a disabled tile, disables the first tile
    // (out of inPlay) and grows the second's group. Answers the number of pairs joined.
    static int JoinPairs(const std::vector<std::vector<game::Presenter*>>& pairs, std::vector<game::Presenter*>& inPlay,
                         const game::CategoryCounts& categoryWords);

    bool IsRunning() const { return _running; }
    float SuccessTrying() const { return _successTrying; }
    float TryingForAllSeeds() const { return _tryingForAllSeeds; }
    const std::string& SeedInfo() const { return _seedInfo; }
    // Every line logged by runs of this component, in order.
    const std::vector<std::string>& LoggedLines() const { return _loggedLines; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::tasks::Task<void> TestCurrentLevel(engine::tasks::CancellationToken token);
    void GetCategoriesFromLevel();
    void GetActiveRows();
    void UpdateCombineWords();
    engine::tasks::Task<void> RemoveMatchingWordsByCategories();
    void ClearOnNewSeedTest();
    void ClearOnNewTrying();
    engine::tasks::Task<void> RestartLevel(int seedId, engine::tasks::CancellationToken token);
    engine::tasks::Task<void> LoadNextLevel(engine::tasks::CancellationToken token);
    void Log(int seedsCount);
    void LogLine(const std::string& line);
    levels::LevelInfoPtr Level() const;

    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<game::IGamePlayService> _gamePlayService;
    std::shared_ptr<game::field::IPlusButtonService> _plusButtonService;
    std::shared_ptr<app::states::AppStateMachine> _stateMachine;
    std::shared_ptr<configs::SOLevels> _soLevels;
    std::shared_ptr<app::config::BonusLevelsSettingsConfigProvider> _bonusLevelsSettings;
    std::shared_ptr<app::config::LevelSequenceConfigProvider> _levelSequence;

    float _successTrying = 0;
    float _tryingForAllSeeds = 0;
    std::string _seedInfo;
    int _wordsPlus = 0;
    bool _plusClick = false;
    std::optional<float> _row;  // height of the first active row
    std::vector<game::Row*> _rows;
    std::vector<game::Presenter*> _wordPresenters;
    std::vector<std::string> _categories;
    game::CategoryCounts _categoriesWithCountWords;
    app::save::OrderedMap<std::vector<std::vector<game::Presenter*>>> _combineWordsByCategories;

    int _listener = -1;
    bool _running = false;
    std::vector<std::string> _loggedLines;
    engine::tasks::CancellationTokenSource _lifetime;
};

// Places the tester with a small button in the bottom-left corner of `parent` (the field's canvas), bound
// to `manager` and injected from `container`.
LevelsAutoTest& AttachLevelsAutoTest(engine::scene::SceneObject& parent, game::GamePlayFieldManager& manager,
                                     engine::di::Container& container);

}  // namespace tessaline::debug
