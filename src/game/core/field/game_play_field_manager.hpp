#pragma once
// GamePlayFieldManager: the screen component that owns the play field of the gameplay scene: lays a level
// out as rows of word tiles when it is loaded (from the pools, under the layout of the level's type), reveals
// plus-button batches from the queue of hidden rows, hides emptied rows and clears the field.
//
// Every level laid out gets its own cancellation: a clear, an unload or the next load cancel the pending
// set-up, so nothing of an earlier level acts on the next one; the component's teardown ends it too. Collaborators outside this module are injected
// (the field's save, rules, tutorial and features; the plus-button rules when bound). While enabled it also
// writes its tiles into the save on GameplaySignal.SaveLevelProgress and
// DailyChallengeSignals.SaveLevelWords. The chain, release, batches and boosters build on the state exposed
// below. Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/remote_configs.hpp"
#include "app/content/level_records.hpp"
#include "app/save/level_progress.hpp"
#include "app/save/word_info.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "game/core/field/i_field_features.hpp"
#include "game/core/field/i_field_rules.hpp"
#include "game/core/field/i_field_save.hpp"
#include "game/core/field/i_field_tutorial.hpp"
#include "game/core/field/i_game_play_field_handler.hpp"
#include "game/core/field/i_game_play_service.hpp"

namespace tessaline::game {

class Row;
class RowPool;
class WordPool;
class GameFieldHandler;
class BaseGameField;
class IGameField;
class Presenter;
namespace field {
class IPlusButtonService;
}

class GamePlayFieldManager : public engine::scene::Component, public IGamePlayFieldHandler {
public:
    static constexpr float Size = 0.7f;
    static constexpr int DelayFrame = 1;
    static constexpr int Delay = 500;
    static constexpr int DelaySmall = 10;

    // Authored.
    engine::scene::SceneObject* scrollRect = nullptr;
    GameFieldHandler* gameFieldHandler = nullptr;
    std::vector<engine::scene::RectTransform*> rectTransform;
    RowPool* rowPool = nullptr;
    WordPool* wordPool = nullptr;
    float offset = 701;  // authored per layout (Game.json)

    using Dependencies =
        engine::di::Deps<engine::signals::SignalBus, IGamePlayService, field::IFieldRules, field::IFieldTutorial,
                         field::IFieldSave, field::IFieldFeatures, field::IPlusButtonService>;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
    void Inject(std::shared_ptr<engine::signals::SignalBus> signalBus,
                std::shared_ptr<IGamePlayService> gamePlayService, std::shared_ptr<field::IFieldRules> rules,
                std::shared_ptr<field::IFieldTutorial> tutorial, std::shared_ptr<field::IFieldSave> save,
                std::shared_ptr<field::IFieldFeatures> features,
                std::shared_ptr<field::IPlusButtonService> plusButtonService);

    // IGamePlayFieldHandler
    const std::vector<Row*>& CreatedRowsWithWordPresenter() const override { return _createdRowsWithWordPresenter; }
    void BlockInteractions(bool on) override { _isBlockAfterSelected = on; }

    IGameField* ActiveGameField();

    // Level set-up.
    void OnLevelLoaded(const levels::LevelInfoPtr& levelInfo);
    void OnLevelUnloaded();
    void Clear();
    void ClearSelectedWords();
    // Completes when the set-up started by the last load has finished (or was cancelled).
    bool IsSetupRunning() const { return _setupRunning; }

    // Rows of tiles.
    void GenerateWordsInRows(int wordsCountVisibility, bool plusClick, int phase, bool loadLevelProgress);
    void CheckRowHide(bool onLoadedSave);
    void OnWordConnected();
    void OnOpenFullField();
    // The search every field rule uses: connectable pairs of the enabled tiles of the enabled rows.
    void FindAllMatchingWords();

    // State for the chain, release, batches and boosters.
    const levels::LevelInfoPtr& LevelInfo() const { return _levelInfo; }
    const std::vector<Presenter*>& WordPresenters() const { return _wordPresenters; }
    std::vector<Presenter*>& MutableWordPresenters() { return _wordPresenters; }
    const std::vector<Presenter*>& AllWordPresenters() const { return _allWordPresenters; }
    std::vector<Presenter*>& MutableAllWordPresenters() { return _allWordPresenters; }
    const std::vector<Row*>& CreatedRows() const { return _createdRows; }
    const WordsWithCategory& GetWordsWithCategory() const { return _wordsWithCategory; }
    const CategoryCounts& Categories() const { return _categories; }
    const app::save::OrderedMap<std::string>& WordToCategoryMap() const { return _wordToCategoryMap; }
    std::vector<Presenter*>& SelectedWords() { return _selectedWords; }
    bool IsBlockAfterSelected() const { return _isBlockAfterSelected; }
    int WordsPlus() const { return _wordsPlus; }
    void SetWordsPlus(int value) { _wordsPlus = value; }
    int AddWordsOnPlus() const { return _addWordsOnPlus; }
    void SetAddWordsOnPlus(int value) { _addWordsOnPlus = value; }
    int MaxSelectedElementsInChair() const { return _maxSelectedElementsInChair; }
    bool IsNewControlLogic() const { return _isNewControlLogic; }
    bool IsFinished() const { return _isFinished; }
    void SetFinished(bool value) { _isFinished = value; }
    int BoosterIterator() const { return _boosterIterator; }
    void SetBoosterIterator(int value) { _boosterIterator = value; }
    // Cancelled by the next clear, unload or load.
    engine::tasks::CancellationToken LevelToken() const { return _levelCancellation.Token(); }
    const std::shared_ptr<engine::signals::SignalBus>& Bus() const { return _signalBus; }
    const std::shared_ptr<IGamePlayService>& Service() const { return _gamePlayService; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::tasks::Task<void> OnLevelLoadedAsync(levels::LevelInfoPtr levelInfo,
                                                 engine::tasks::CancellationToken token);
    engine::tasks::Task<void> HandleDefaultLevel(engine::tasks::CancellationToken token);
    // Drops a saved tile list that does not fit the level's layout, so the level lays out fresh.
    void DiscardUnfitSavedWords();
    engine::tasks::Task<void> HandleDailyChallengeLevel(engine::tasks::CancellationToken token);
    void SetupTutorialBackground();
    std::vector<std::string> SelectWords();
    void FillWordsList(const std::vector<std::string>& words);
    std::string FindCategoriesForWords(std::string word) const;
    Presenter& CreateWordPresenter(const std::string& word, const std::string& category);
    void SetupWordPresenter(Presenter& tile, const std::string& word, const std::string& category);
    Row& CreateRow();
    void SetupWordsWithCategory();
    void ActivateInitialRows(int visibleRows, bool loadLevelProgress);
    void ActivateRowsWithoutAnimation(const std::vector<Row*>& rows);
    void ActivateRowsWithAnimation(int phase, bool loadLevelProgress);
    void SetUpEventWords(const std::vector<Presenter*>& tiles, bool plus, bool loadLevelProgress, int phase);
    // Lays the saved tile states onto the laid-out field: disabled tiles leave play, group badges get their
    // category's word count.
    engine::tasks::Task<void> SetupWordPresenters(const std::vector<app::save::WordInfo>& saved);
    void UpdatePlusButtonView(bool connected);
    bool TutorialActive() const { return _tutorial && _tutorial->IsTutorialActive(); }
    bool HasLevelProgress() const { return _save && _save->HasLevelProgress(); }
    std::shared_ptr<app::save::LevelProgress> Progress() const { return _save ? _save->LevelProgress() : nullptr; }
    app::config::GeneralSettingsConfig Settings() const {
        return _rules ? _rules->GeneralSettings() : app::config::GeneralSettingsConfig{};
    }
    int ColumnGrid() const { return _levelInfo ? _levelInfo->ColumnGrid() : 0; }

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<IGamePlayService> _gamePlayService;
    std::shared_ptr<field::IFieldRules> _rules;
    std::shared_ptr<field::IFieldTutorial> _tutorial;
    std::shared_ptr<field::IFieldSave> _save;
    std::shared_ptr<field::IFieldFeatures> _features;
    std::shared_ptr<field::IPlusButtonService> _plusButtonService;
    std::vector<Presenter*> _wordPresenters;
    std::vector<Presenter*> _allWordPresenters;
    std::vector<Row*> _createdRows;
    WordsWithCategory _wordsWithCategory;
    bool _isBlockAfterSelected = false;
    int _wordsPlus = 0;
    int _boosterIterator = 0;
    int _addWordsOnPlus = 0;
    int _maxSelectedElementsInChair = 0;
    bool _isNewControlLogic = false;
    bool _isFinished = false;
    BaseGameField* _activeGameField = nullptr;
    levels::LevelInfoPtr _levelInfo;
    CategoryCounts _categories;
    std::vector<Presenter*> _selectedWords;
    app::save::OrderedMap<std::string> _wordToCategoryMap;
    std::vector<Row*> _createdRowsWithWordPresenter;
    engine::tasks::CancellationTokenSource _levelCancellation;
    bool _setupRunning = false;
    std::vector<engine::signals::Subscription> _subscriptions;
};

}  // namespace tessaline::game
