/*
 * Plays levels by itself and measures how often the field can be emptied. The button starts
 * RunTest, which tests the loaded level once or, with allLevelsTest, tests and advances in turn.
 * Each try lays the level out, joins pairs until a pass joins none, then adds plus batches and
 * joins again. The tile, row and pair members are working state shared by these steps:
 * UpdateCombineWords must refresh them after each change of the field, before the removal pass or
 * the success check reads them.
 */
#include "debug/levels_auto_test.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>

#include <nlohmann/json.hpp>

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/states/level_play_states.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "debug/levels_auto_test_log.hpp"
#include "engine/core/scope_exit.hpp"
#include "engine/scene/authored_refs.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/ui/destroy_in_production_build.hpp"
#include "engine/ui/image.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "game/core/field/row.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::debug {

namespace {
using GS = app::signals::GameplaySignal;
namespace tasks = engine::tasks;

auto Logger() { return foundation::logging::LogManager::GetLogger("LevelsAutoTest"); }

using engine::scene::ComponentAt;

// Keeps the order of the other tiles; a tile that is not in the list changes nothing.
void Remove(std::vector<game::Presenter*>& list, game::Presenter* tile) {
    list.erase(std::remove(list.begin(), list.end(), tile), list.end());
}
}  // namespace

void LevelsAutoTest::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    button = ComponentAt<engine::ui::Button>(f, "button", ctx);
    gamePlayFieldManager = ComponentAt<game::GamePlayFieldManager>(f, "gamePlayFieldManager", ctx);
    // A missing or non-boolean value leaves the flag as it was.
    if (auto it = f.find("allLevelsTest"); it != f.end() && it->is_boolean()) allLevelsTest = it->get<bool>();
}

void LevelsAutoTest::Inject(std::shared_ptr<app::save::User> user,
                            std::shared_ptr<engine::signals::SignalBus> signalBus,
                            std::shared_ptr<levels::ILevelLoader> levelLoader,
                            std::shared_ptr<game::IGamePlayService> gamePlayService,
                            std::shared_ptr<game::field::IPlusButtonService> plusButtonService,
                            std::shared_ptr<app::states::AppStateMachine> stateMachine,
                            std::shared_ptr<configs::SOLevels> soLevels,
                            std::shared_ptr<app::config::BonusLevelsSettingsConfigProvider> bonusLevelsSettings,
                            std::shared_ptr<app::config::LevelSequenceConfigProvider> levelSequence) {
    _user = std::move(user);
    _signalBus = std::move(signalBus);
    _levelLoader = std::move(levelLoader);
    _gamePlayService = std::move(gamePlayService);
    _plusButtonService = std::move(plusButtonService);
    _stateMachine = std::move(stateMachine);
    _soLevels = std::move(soLevels);
    _bonusLevelsSettings = std::move(bonusLevelsSettings);
    _levelSequence = std::move(levelSequence);
}

void LevelsAutoTest::OnEnable() {
    if (!button) return;
    // The id is kept so OnDisable can take this listener off again; otherwise each disable and
    // enable would add one more run request per press.
    _listener = button->onClick.AddListener([this] { RunTest().Forget(); });
}

void LevelsAutoTest::OnDisable() {
    if (button && _listener >= 0) button->onClick.RemoveListener(_listener);
    _listener = -1;
}

// All waits of a run share this source's token, so cancelling it ends whichever one is pending.
void LevelsAutoTest::OnDestroy() { _lifetime.Cancel(); }

// Null when there is no loader or no level is loaded, so callers check the result before using it.
levels::LevelInfoPtr LevelsAutoTest::Level() const {
    return _levelLoader && _levelLoader->HasLevelLoaded() ? _levelLoader->LevelInfo() : nullptr;
}

tasks::Task<void> LevelsAutoTest::RunTest() {
    // A press during a run would interleave two runs over one field.
    if (_running) co_return;
    if (!gamePlayFieldManager || !_levelLoader || !_user) {
        foundation::logging::LogError(Logger(), "The auto-test has no play field or services");
        co_return;
    }
    _running = true;
    // Clears the flag on every way out of the coroutine, so a run that ends early does not block
    // the next press.
    engine::ScopeExit done{[this] { _running = false; }};
    const auto token = _lifetime.Token();
    _signalBus->Fire(GS::IgnoreForceMainMenu{});
    const auto sequence = _soLevels->GetDefaultLevelSequence(_levelSequence->GetConfigInstance());
    if (!allLevelsTest) {
        co_await TestCurrentLevel(token);
    } else {
        // Only the size of the sequence matters: the run starts at whichever level is loaded and
        // moves on by index. A sequence of 3 gives three tests and three loads, the last load
        // coming after the last test.
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            co_await TestCurrentLevel(token);
            co_await LoadNextLevel(token);
        }
    }
    LogLine("Finished test!");
}

tasks::Task<void> LevelsAutoTest::TestCurrentLevel(tasks::CancellationToken token) {
    _tryingForAllSeeds = 0;
    _seedInfo.clear();
    auto level = Level();
    if (!level) {
        foundation::logging::LogError(Logger(), "No level is loaded; nothing to test");
        co_return;
    }
    const auto seeds = level->Seeds();
    GetCategoriesFromLevel();
    _categoriesWithCountWords = _gamePlayService->GetAllCategoriesFromLevel();
    // Not an early exit: the seed loop is skipped and the level line is still logged, with a rate
    // of 0.
    if (seeds.empty()) foundation::logging::LogWarning(Logger(), "Level {0} has no seeds", level->Id());

    for (std::size_t s = 0; s < seeds.size(); ++s) {
        ClearOnNewSeedTest();
        const int seedId = level->seedId;
        co_await RestartLevel(seedId, token);
        for (int t = 0; t < Trying; ++t) {
            ClearOnNewTrying();
            UpdateCombineWords();
            co_await tasks::Delay(Delay, token);
            co_await RemoveMatchingWordsByCategories();
            // The batches are counted only after the opening tiles have been joined as far as they
            // go, so a try spends them when it is stuck.
            _wordsPlus = level->wordsPlus;
            for (int p = 0; p < _wordsPlus; ++p) {
                // The joins before this may have changed which rows are active, so they are
                // gathered again before measuring.
                GetActiveRows();
                co_await tasks::Delay(Delay, token);
                const auto rows = game::field::MeasureRows(gamePlayFieldManager->GetTransform(), _rows);
                _plusClick = _plusButtonService->IsPossibleAddWordsAutoTest(level.get(), rows, _row);
                if (!_plusClick) {
                    co_await RestartLevel(seedId, token);
                    // No room ends the batches of this try, not the try itself. The restart does
                    // not touch _wordPresenters, so the check below still judges the tiles that
                    // were left before it.
                    break;
                }
                gamePlayFieldManager->GenerateWordsInRows(level->wordsPerPlus, true, 0, false);
                co_await tasks::Delay(Delay, token);
                UpdateCombineWords();
                co_await tasks::Delay(Delay, token);
                co_await RemoveMatchingWordsByCategories();
            }
            // Reads the tiles found by the last search, so it has to come before the restart that
            // refills the field.
            if (_wordPresenters.empty()) _successTrying += 1;
            co_await RestartLevel(seedId, token);
        }
        // Adds the share of this series: 7 emptied fields in 10 tries add 0.7. Three series of
        // 0.7, 1.0 and 0.4 sum to 2.1, which LevelLine divides by 3 for 70 percent.
        _tryingForAllSeeds += _successTrying / static_cast<float>(Trying);
        _seedInfo += LevelsAutoTestLog::SeedLine(seedId, _successTrying);
    }
    Log(static_cast<int>(seeds.size()));
}

// Filled once per level; the tries only shuffle it. A name used by two groups is listed twice.
void LevelsAutoTest::GetCategoriesFromLevel() {
    _categories.clear();
    if (auto level = Level())
        for (const auto& group : level->WordGroups())
            for (const auto& category : group.Categories()) _categories.push_back(category.Name());
}

void LevelsAutoTest::GetActiveRows() {
    _rows.clear();
    for (game::Row* row : gamePlayFieldManager->CreatedRowsWithWordPresenter())
        if (row && row->GetSceneObject().IsActiveInHierarchy()) _rows.push_back(row);
    // With no active row the height measured last is kept; before the first measurement it is
    // unset.
    if (!_rows.empty()) _row = _rows.front()->GetTransform().GetRect().height;
}

// The rows must come first, since the tiles are read from them and the pairs from the tiles.
void LevelsAutoTest::UpdateCombineWords() {
    GetActiveRows();
    _wordPresenters = _gamePlayService->GettingEnabledWordPresenters(_rows);
    _combineWordsByCategories = _gamePlayService->FindAllMatchingWordsByCategories(_wordPresenters, _categories);
}

int LevelsAutoTest::JoinPairs(const std::vector<std::vector<game::Presenter*>>& pairs,
                              std::vector<game::Presenter*>& inPlay, const game::CategoryCounts& categoryWords) {
    int joined = 0;
    for (const auto& pair : pairs) {
        // A pair with fewer than two entries is passed over, as both tiles are read by index
        // below.
        if (pair.size() < static_cast<std::size_t>(WordSelected)) continue;
        game::Presenter* first = pair[0];
        game::Presenter* second = pair[1];
        // The list was made before this pass began, so earlier joins can outdate it. With pairs
        // A-B and A-C, joining the first disables A and the second is skipped.
        if (first->IsDisabled || second->IsDisabled) continue;
        Remove(inPlay, first);
        first->Disabled();
        int n = 0;
        // Size of the merged group, where a tile with no collected words counts as one word. A
        // group of 3 onto a group of 2 gives 5, and onto a single tile 4; a single tile onto a
        // group of 2 gives 3, and two single tiles give 2.
        if (first->GroupState)
            n = second->CollectedWordsFromGroup > 0 ? second->CollectedWordsFromGroup + first->CollectedWordsFromGroup
                                                    : first->CollectedWordsFromGroup + 1;
        else
            n = second->CollectedWordsFromGroup > 0 ? second->CollectedWordsFromGroup + 1 : 2;
        // A category without an entry in the counts is passed on as a total of 0.
        const int* total = categoryWords.Find(second->Category);
        second->GroupView(n, total ? *total : 0, false, false).Forget();
        // The second tile normally stays in play as the carrier of the group; it leaves only if it
        // is disabled by now.
        if (second->IsDisabled) Remove(inPlay, second);
        ++joined;
    }
    return joined;
}

tasks::Task<void> LevelsAutoTest::RemoveMatchingWordsByCategories() {
    while (!_combineWordsByCategories.Empty()) {
        // One category per pass: joining changes which tiles are enabled, so the pairs are
        // searched afresh before the next category gets its turn.
        const auto pairs = _combineWordsByCategories.begin()->second;
        const int joined = JoinPairs(pairs, _wordPresenters, _categoriesWithCountWords);
        UpdateCombineWords();
        // A pass that joined nothing would find the same pairs again forever.
        if (joined == 0) break;
    }
    co_return;
}

void LevelsAutoTest::ClearOnNewSeedTest() {
    _successTrying = 0;
    _wordsPlus = 0;
    _plusClick = false;
}

// Empties the working lists and shuffles the categories, so that the tries of one seed can hand
// them to the pair search in different orders.
void LevelsAutoTest::ClearOnNewTrying() {
    _wordPresenters.clear();
    _rows.clear();
    _combineWordsByCategories.Clear();
    std::mt19937 random(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Walks down from the end, swapping each slot with itself or an earlier one. Of 3 categories,
    // slot 2 picks among 0 to 2, then slot 1 among 0 and 1; an empty or one-entry list is left
    // alone.
    for (std::size_t i = _categories.size(); i > 1; --i) {
        std::uniform_int_distribution<std::size_t> pick(0, i - 1);
        std::swap(_categories[i - 1], _categories[pick(random)]);
    }
}

tasks::Task<void> LevelsAutoTest::RestartLevel(int seedId, tasks::CancellationToken token) {
    _user->ClearLevelProgress();
    auto level = Level();
    // The seed is written after the progress is cleared, since clearing afterwards could drop it.
    // Levels of other types get no seed.
    if (level && level->levelType == levels::LevelType::Default)
        if (auto progress = _user->LevelProgress()) progress->SetSeed(seedId);
    // Clearing the save does not touch the field: lay the level out again so each try starts full.
    if (level) {
        gamePlayFieldManager->OnLevelLoaded(level);
        std::function<bool()> settingUp = [this] { return gamePlayFieldManager->IsSetupRunning(); };
        // Returns only when the layout has finished, so the caller never searches a half-built
        // field.
        co_await tasks::WaitWhile(std::move(settingUp), token);
    }
}

// Drops the results of the level just tested, then advances and saves the index before the
// gameplay state is entered again.
tasks::Task<void> LevelsAutoTest::LoadNextLevel(tasks::CancellationToken token) {
    _seedInfo.clear();
    _tryingForAllSeeds = 0;
    _user->SetLevelIndex(_user->LevelIndex() + 1);
    _user->Save();
    _levelLoader->UnloadLevel();
    _stateMachine->Enter<app::states::GameplayState>();
    // Setup not running could also mean setup not begun, so the field must hold rows as well
    // before the next test reads it.
    std::function<bool()> fieldReady = [this] {
        return _levelLoader->HasLevelLoaded() && !gamePlayFieldManager->IsSetupRunning() &&
               !gamePlayFieldManager->CreatedRowsWithWordPresenter().empty();
    };
    co_await tasks::WaitUntil(std::move(fieldReady), token);
}

void LevelsAutoTest::Log(int seedsCount) {
    auto level = Level();
    LogLine(
        LevelsAutoTestLog::LevelLine(level ? level->Id() : std::string(), _tryingForAllSeeds, seedsCount, _seedInfo));
}

void LevelsAutoTest::LogLine(const std::string& line) {
    _loggedLines.push_back(line);
    // The line goes in as an argument, not as the format, so braces in a level id are not read as
    // placeholders.
    foundation::logging::LogError(Logger(), "{0}", line);
}

LevelsAutoTest& AttachLevelsAutoTest(engine::scene::SceneObject& parent, game::GamePlayFieldManager& manager,
                                     engine::di::Container& container) {
    auto& object = parent.GetScene().CreateObject("LevelsAutoTestButton", &parent);
    // Enabled only once its collaborators are in.
    object.SetActive(false);
    auto& rect = object.GetTransform();
    // Anchors and pivot share one corner, so the offset is the gap to both edges: the 64-unit box
    // spans 16 to 80 on each axis.
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({64, 64});
    rect.SetAnchoredPosition({16, 16});
    auto& image = object.AddComponent<engine::ui::Image>();
    image.color = {0.5f, 0.5f, 0.5f, 0.35f};
    image.cornerRadius = 12;
    // A debug object: phone release builds drop it.
    object.AddComponent<engine::ui::DestroyInProductionBuild>();
    auto& tester = object.AddComponent<LevelsAutoTest>();
    // OnEnable adds no listener while button is null, so this must be set before the object is
    // activated.
    tester.button = &object.AddComponent<engine::ui::Button>();
    tester.gamePlayFieldManager = &manager;
    container.Inject(tester);
    object.SetActive(true);
    return tester;
}

}  // namespace tessaline::debug
