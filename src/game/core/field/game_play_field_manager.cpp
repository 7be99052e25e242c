/*
 * Builds a level's tiles and rows, reveals them in batches and gives them back to the pools. A
 * loaded level starts an asynchronous set-up that switches the layout, clears the old field, and
 * creates the tiles and rows in one go, hidden ones included. GenerateWordsInRows then reveals
 * rows from the front of _createdRows, the waiting list, while _createdRowsWithWordPresenter keeps
 * the full set. Saved progress replays the same reveals before the saved tile states are applied.
 * Injection has to precede OnEnable, which subscribes to the signals, and a cancellation token
 * stops a set-up that a newer load has replaced.
 */
#include "game/core/field/game_play_field_manager.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/content/level_log.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/core/scope_exit.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "game/core/field/field_progress.hpp"
#include "game/core/field/game_field.hpp"
#include "game/core/field/game_field_logic.hpp"
#include "game/core/field/plus_button_service.hpp"
#include "game/core/field/row.hpp"
#include "game/core/field/row_pool.hpp"
#include "game/core/field/word_pool.hpp"
#include "game/core/words/event_resource_component.hpp"
#include "game/core/words/garbage_word_presenter.hpp"
#include "game/core/words/presenter.hpp"
#include "game/core/words/quote_word_presenter.hpp"

namespace tessaline::game {

using levels::LevelType;
namespace sig = app::signals;

namespace {
const levels::LevelLog kLog("GamePlayFieldManager");

std::string PathOf(const nlohmann::json& f, const char* k) {
    auto it = f.find(k);
    return it != f.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Nothing saved and an empty save both give an empty list, which makes SelectWords use the seed.
// Only the text is taken here; the other saved data is applied by SetupWordPresenters.
std::vector<std::string> WordsOf(const std::optional<std::vector<app::save::WordInfo>>& saved) {
    std::vector<std::string> out;
    if (saved)
        for (const auto& w : *saved) out.push_back(w.Word);
    return out;
}
}  // namespace

void GamePlayFieldManager::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    if (auto p = PathOf(f, "scrollRect"); !p.empty()) scrollRect = ctx.GetObject(p);
    if (auto p = PathOf(f, "gameFieldHandler"); !p.empty()) gameFieldHandler = ctx.GetComponent<GameFieldHandler>(p);
    if (auto p = PathOf(f, "rowPool"); !p.empty()) rowPool = ctx.GetComponent<RowPool>(p);
    if (auto p = PathOf(f, "wordPool"); !p.empty()) wordPool = ctx.GetComponent<WordPool>(p);
    if (auto it = f.find("offset"); it != f.end() && it->is_number()) offset = it->get<float>();
    // Emptied first, since the entries are appended and a second call would otherwise list the
    // same transforms twice.
    rectTransform.clear();
    if (auto it = f.find("rectTransform"); it != f.end() && it->is_array())
        for (auto& p : *it)
            if (p.is_string())
                if (auto* o = ctx.GetObject(p.get<std::string>())) rectTransform.push_back(&o->GetTransform());
}

// OnEnable reads these members when it subscribes, so a bus, save or tutorial injected later has
// no effect on the subscriptions until the next enabling.
void GamePlayFieldManager::Inject(std::shared_ptr<engine::signals::SignalBus> signalBus,
                                  std::shared_ptr<IGamePlayService> gamePlayService,
                                  std::shared_ptr<field::IFieldRules> rules,
                                  std::shared_ptr<field::IFieldTutorial> tutorial,
                                  std::shared_ptr<field::IFieldSave> save,
                                  std::shared_ptr<field::IFieldFeatures> features,
                                  std::shared_ptr<field::IPlusButtonService> plusButtonService) {
    _signalBus = std::move(signalBus);
    _gamePlayService = std::move(gamePlayService);
    _rules = std::move(rules);
    _tutorial = std::move(tutorial);
    _save = std::move(save);
    _features = std::move(features);
    _plusButtonService = std::move(plusButtonService);
}

IGameField* GamePlayFieldManager::ActiveGameField() {
    // Also covers a level type without a layout: SwitchEnvironment then returned nullptr and the
    // default layout is tried here. That call activates and deactivates layout objects, so this
    // getter can change the scene.
    if (!_activeGameField && gameFieldHandler) _activeGameField = gameFieldHandler->GetDefaultGameField();
    return _activeGameField;
}

void GamePlayFieldManager::OnEnable() {
    const bool small = _features && _features->IsDeviceHasNonStandardResolution();
    for (auto* r : rectTransform)
        r->SetLocalScale(small ? engine::scene::Vector3(Size, Size, Size) : engine::scene::Vector3(1, 1, 1));
    // Read once per enabling; FindAllMatchingWords uses this stored value, so a settings change in
    // between does not alter the matching halfway through.
    _isNewControlLogic = Settings().new_control_logic;
    if (auto& bus = _signalBus) {
        _subscriptions.push_back(bus->Subscribe<sig::GameplaySignal::OpenFullField>([this] { OnOpenFullField(); }));
        if (_save) {
            // The full tile list is passed, not _wordPresenters, from which tiles are removed when
            // a save is restored.
            _subscriptions.push_back(bus->Subscribe<sig::GameplaySignal::SaveLevelProgress>(
                [this] { _save->SaveLevelTiles(_allWordPresenters); }));
            _subscriptions.push_back(bus->Subscribe<sig::DailyChallengeSignals::SaveLevelWords>(
                [this] { _save->SaveDailyTiles(_allWordPresenters); }));
        }
        _subscriptions.push_back(bus->Subscribe<sig::GameplaySignal::LevelLoaded>(
            [this](const sig::GameplaySignal::LevelLoaded& s) { OnLevelLoaded(s.LevelInfo); }));
        _subscriptions.push_back(bus->Subscribe<sig::GameplaySignal::LevelUnloaded>([this] { OnLevelUnloaded(); }));
        bus->Fire<sig::LineRendererSignal::Clear>();
    }
    if (_tutorial) {
        _subscriptions.push_back(_tutorial->ResetGameplayField().Subscribe([this] { Clear(); }));
        _subscriptions.push_back(_tutorial->ClearSelectedWords().Subscribe([this] { ClearSelectedWords(); }));
    }
}

// Releases the handlers, which capture this. The field and a set-up still running are left as they
// are.
void GamePlayFieldManager::OnDisable() { _subscriptions.clear(); }

// ---- level set-up

void GamePlayFieldManager::OnLevelLoaded(const levels::LevelInfoPtr& levelInfo) {
    _isFinished = false;
    // The old source is cancelled before it is replaced, so a set-up still waiting sees the stop;
    // the new one needs a fresh source, as a cancelled one would stop it at once.
    _levelCancellation.Cancel();
    _levelCancellation = engine::tasks::CancellationTokenSource();
    // Nobody awaits this task, so errors have to be handled inside the coroutine.
    OnLevelLoadedAsync(levelInfo, _levelCancellation.Token()).Forget();
}

// The record is taken by value because the signal's reference may be gone by the time the
// coroutine resumes.
engine::tasks::Task<void> GamePlayFieldManager::OnLevelLoadedAsync(levels::LevelInfoPtr levelInfo,
                                                                   engine::tasks::CancellationToken token) {
    _setupRunning = true;
    // Resets the flag on each way out, early returns and exceptions included.
    engine::ScopeExit done{[this] { _setupRunning = false; }};
    try {
        if (!levelInfo) {
            kLog.Error("A level was loaded without a level record");
            co_return;
        }
        // Only what the layout cannot work without: a column count and a seed.
        if (levelInfo->ColumnGrid() < 1 || levelInfo->Seeds().empty()) {
            kLog.Error("Level {} cannot be laid out: columnGrid {} and {} seeds", levelInfo->Id(),
                       levelInfo->ColumnGrid(), levelInfo->Seeds().size());
            // The old field is removed even though the new level cannot be built, so its tiles do
            // not stay on screen under the new record.
            Clear();
            _levelInfo = levelInfo;
            co_return;
        }
        _levelInfo = levelInfo;
        // The first category that lists a word keeps it: a word found in Fish and later in Music
        // maps to Fish.
        _wordToCategoryMap.Clear();
        for (const auto& group : levelInfo->WordGroups())
            for (const auto& category : group.Categories())
                for (const auto& word : category.Words())
                    if (!_wordToCategoryMap.Contains(word)) _wordToCategoryMap.Set(word, category.Name());
        if (_gamePlayService) _categories = _gamePlayService->GetAllCategoriesFromLevel();
        // The layout has to be chosen before the backdrop is set up, because the backdrop and the
        // rows parent come from the active layout.
        if (gameFieldHandler) _activeGameField = gameFieldHandler->SwitchEnvironment(levelInfo->GetLevelType());
        SetupTutorialBackground();
        // Required before any generation: tiles and rows are created only while the lists are
        // empty, so without this the new level would go on with the old tiles.
        Clear();
        // Clear cancels the running set-up's source; this set-up keeps its own token.
        if (levelInfo->GetLevelType() == LevelType::Default) DiscardUnfitSavedWords();
        // Holds the plus batches still to come. With 3 in the level and 1 used in the save, 2
        // remain; a save with more than the level offers gives 0.
        _wordsPlus = levelInfo->WordsPlus();
        if (levelInfo->GetLevelType() == LevelType::Default)
            if (auto progress = HasLevelProgress() ? Progress() : nullptr)
                _wordsPlus = std::max(0, _wordsPlus - progress->Pluses());
        switch (levelInfo->GetLevelType()) {
            case LevelType::Default:
                co_await engine::scene::UntilDestroyed(*this, HandleDefaultLevel(token));
                break;
            case LevelType::DailyChallenge:
                co_await engine::scene::UntilDestroyed(*this, HandleDailyChallengeLevel(token));
                break;
            case LevelType::BonusLevel:
                GenerateWordsInRows(levelInfo->WordsOnStart(), false, 0, false);
                break;
        }
        // The level may have been replaced during the awaits above, and the steps below would then
        // announce and register a field that belongs to another load.
        if (token.IsCancellationRequested()) co_return;
        if (auto& bus = _signalBus) {
            bus->Fire<sig::GameplaySignal::SendNotifications>();
            bus->Fire(sig::GameplaySignal::OnGameFieldReady{engine::scene::ObjectPtr<engine::scene::Component>(this)});
        }
        if (TutorialActive()) {
            if (_tutorial) _tutorial->Initialize(*this, offset);
        } else {
            UpdatePlusButtonView(false);
        }
        // Clear gave the service an empty list, so the finished rows have to be registered again
        // before matches are searched.
        if (_gamePlayService) _gamePlayService->SetUpRows(_createdRowsWithWordPresenter);
        _maxSelectedElementsInChair = levelInfo->MaxSelectedElementsInChair();
        co_await engine::scene::UntilDestroyed(*this, engine::tasks::DelayFrame(DelayFrame, token));
        FindAllMatchingWords();
    } catch (const engine::OperationCanceledException&) {
        // A later load, clear or unload took over.
    } catch (const std::exception& e) {
        kLog.Error("Level set-up failed: {}", e.what());
    }
}

// The return value is ignored, so the call is made for its effect on the save. It has to run
// before the pluses are counted and before HandleDefaultLevel, since both read the progress again.
// An unknown seed passes an empty word list.
void GamePlayFieldManager::DiscardUnfitSavedWords() {
    if (!_save || TutorialActive()) return;
    auto progress = HasLevelProgress() ? Progress() : nullptr;
    if (!progress || !progress->WordsData()) return;
    const levels::Seed* seed = _levelInfo->GetSeed(progress->SeedId());
    _save->SavedWords(seed ? seed->Words() : std::vector<std::string>{});
}

engine::tasks::Task<void> GamePlayFieldManager::HandleDefaultLevel(engine::tasks::CancellationToken token) {
    auto progress = HasLevelProgress() ? Progress() : nullptr;
    const bool fromSettings = _tutorial && _tutorial->IsTutorialFromSettings();
    // A level is built fresh when there is no progress, when the tutorial is replayed from the
    // settings, or when the progress holds no tile data.
    if (!progress || fromSettings || !progress->WordsData()) {
        GenerateWordsInRows(_levelInfo->WordsOnStart(), false, 0, false);
    } else {
        // The last argument marks a restore: event views are prepared, but no new resources are
        // handed out.
        GenerateWordsInRows(_levelInfo->WordsOnStart(), false, 0, true);
        // Limits the replay to what the level offers: 5 saved pluses in a level with 3 give phases
        // 1, 2 and 3. Phase 0 stands for the starting rows.
        const int revealed = std::min(progress->Pluses(), _levelInfo->WordsPlus());
        for (int phase = 1; phase <= revealed; ++phase)
            GenerateWordsInRows(_levelInfo->WordsPerPlus(), true, phase, true);
        // The saved states are applied after the batches are revealed, because revealing switches
        // rows on and plays their animation.
        co_await engine::scene::UntilDestroyed(*this, SetupWordPresenters(*progress->WordsData()));
        // A replaced load must not count as an attempt or hide rows.
        if (token.IsCancellationRequested()) co_return;
    }
    // Every build counts, a fresh one too (the record is made for it); a tutorial replayed from the settings
    // is not an attempt at the player's level.
    if (!fromSettings && _save)
        if (auto record = _save->LevelProgress()) record->IncrementAttempts();
    if (_features) _features->TryToShowGameplayTutorial(_allWordPresenters);
    // Runs after a fresh build too, with the same flag, and also brings the plus button up to date
    // through OnWordConnected.
    CheckRowHide(true);
}

engine::tasks::Task<void> GamePlayFieldManager::HandleDailyChallengeLevel(engine::tasks::CancellationToken token) {
    auto saved = _save ? _save->DailySavedWords() : std::nullopt;
    if (!saved || saved->empty()) {
        GenerateWordsInRows(_levelInfo->WordsOnStart(), false, 0, false);
        co_return;
    }
    // Keeps a saved count within the level's range, so the remainder below cannot become negative:
    // 4 batches with 2 used leave 2.
    const int pluses = std::clamp(_save ? _save->DailyPluses() : 0, 0, _levelInfo->WordsPlus());
    _wordsPlus = _levelInfo->WordsPlus() - pluses;
    GenerateWordsInRows(_levelInfo->WordsOnStart(), false, 0, false);
    // These batches appear without the plus animation. The phase stays 0, as event resources are
    // placed in default levels only.
    for (int i = 0; i < pluses; ++i) GenerateWordsInRows(_levelInfo->WordsPerPlus(), false, 0, false);
    co_await engine::scene::UntilDestroyed(*this, SetupWordPresenters(*saved));
    (void)token;
}

// The list arrives by reference and this is not a coroutine, so the caller should keep it alive
// until the task ends, as HandleDailyChallengeLevel does with its local copy.
engine::tasks::Task<void> GamePlayFieldManager::SetupWordPresenters(const std::vector<app::save::WordInfo>& saved) {
    return field::FieldProgress::SetupWordPresenters(
        saved, _allWordPresenters,
        [this](const std::string& category) {
            // A category the level does not know counts as 0 tiles.
            const int* count = _categories.Find(category);
            return count ? *count : 0;
        },
        _features && _features->HasActiveEvents(), [this](Presenter* tile) { std::erase(_wordPresenters, tile); },
        DestroyToken());
}

void GamePlayFieldManager::SetupTutorialBackground() {
    IGameField* field = ActiveGameField();
    if (!field) return;
    GameFieldLogic* backdrop = field->FieldBackground();
    if (TutorialActive()) {
        if (auto* rows = field->RowsParent()) {
            auto pos = rows->GetAnchoredPosition();
            rows->SetAnchoredPosition({pos.x, pos.y + offset});
        }
        // The normal backdrop is switched off first, so it does not show together with the
        // tutorial one that replaces it.
        if (field->FieldBackground()) field->FieldBackground()->GetSceneObject().SetActive(false);
        backdrop = field->TutorialFieldBackground();
    }
    if (!backdrop || !_levelInfo) return;
    // The setting decides just the visibility; the grid below is filled either way.
    backdrop->GetSceneObject().SetActive(Settings().game_field);
    backdrop->FillFieldByWords(_levelInfo->ColumnGrid(), _levelInfo->WordsOnStart());
}

// Returns tiles and rows to their pools before the lists are emptied, because the lists are the
// way to find them. Tiles leave before the row that holds them. The second loop picks up tiles
// still under the pool's own parent, which no row would return, for instance after a set-up that
// stopped before making rows.
void GamePlayFieldManager::Clear() {
    _isBlockAfterSelected = false;
    ClearSelectedWords();
    for (Row* row : _createdRowsWithWordPresenter) {
        // Rows can already be gone when the scene is being torn down, and a destroyed row must not
        // enter the pool.
        if (!row || row->IsDestroyed()) continue;
        // Rows and tiles go back to the pool of the kind they were borrowed as.
        if (wordPool) row->ReturnWordsInPool(*wordPool);
        if (rowPool) rowPool->ReturnRowToPool(*row);
    }
    // Tiles made but never placed in a row.
    if (wordPool)
        for (Presenter* p : _allWordPresenters)
            if (p->GetSceneObject().GetParent() == wordPool->globalParent) wordPool->ReturnWordPresenterToPool(*p);
    _createdRows.clear();
    _createdRowsWithWordPresenter.clear();
    _wordPresenters.clear();
    _wordsWithCategory.Clear();
    _allWordPresenters.clear();
    _addWordsOnPlus = 0;
    // The service was given pointers to these rows and tiles, so it is reset before the pools hand
    // the objects out again.
    if (_gamePlayService) {
        _gamePlayService->SetUpRows({});
        _gamePlayService->SetAllMatchingWords({});
    }
}

void GamePlayFieldManager::ClearSelectedWords() {
    // The list and the drawn line are reset together, so no line remains for a selection that no
    // longer exists.
    _selectedWords.clear();
    if (_signalBus) _signalBus->Fire<sig::LineRendererSignal::Clear>();
}

void GamePlayFieldManager::OnLevelUnloaded() {
    // Cancelled first, so a waiting set-up does not carry on with the emptied lists. The level
    // record itself is kept.
    _levelCancellation.Cancel();
    Clear();
}

// ---- rows of tiles

std::vector<std::string> GamePlayFieldManager::SelectWords() {
    // Picks the word list in two steps: a seed by level type, then saved words, which win over it.
    // The seed is needed in both cases; without one the result is empty even if words were saved.
    if (!_levelInfo) return {};
    const levels::Seed* seed = nullptr;
    std::vector<std::string> saved;
    switch (_levelInfo->GetLevelType()) {
        case LevelType::BonusLevel:
            seed = _levelInfo->GetBonusLevelSeed();
            break;
        case LevelType::DailyChallenge:
            seed = _levelInfo->GetDailyChallengeSeed();
            if (_save) saved = WordsOf(_save->DailySavedWords());
            break;
        case LevelType::Default: {
            const bool fromSettings = _tutorial && _tutorial->IsTutorialFromSettings();
            auto progress = Progress();
            // A replay from the settings uses seed 0. Otherwise the seed stored in the progress
            // comes first and the level's own choice second, so a resumed level keeps its words.
            seed = _levelInfo->GetSeed(fromSettings ? 0 : (progress ? progress->SeedId() : _levelInfo->SeedId()));
            if (progress && !TutorialActive()) saved = WordsOf(progress->WordsData());
            break;
        }
    }
    if (!seed) {
        // A level whose type-specific seed was never chosen plays its first seed.
        kLog.Warning("Level {} has no seed for its type; the first seed is used", _levelInfo->Id());
        seed = _levelInfo->GetSeed(0);
        if (!seed) return {};
    }
    kLog.Warning("Seed_id : {0}, LevelId : {1} ", seed->SeedId(), _levelInfo->Id());
    // Tiles are then created in the saved order, from the same data that SetupWordPresenters later
    // applies to them.
    if (!saved.empty()) return saved;
    return seed->Words();
}

// The first call creates the whole field; later calls only reveal more of it. Rows are counted by
// rounding up and visible rows by rounding down: 22 tiles in 4 columns make 6 rows, and a start of
// 14 words shows 14 / 4 = 3 of them. Three rows wait, and a plus batch of 8 words takes two more.
void GamePlayFieldManager::GenerateWordsInRows(int wordsCountVisibility, bool plusClick, int phase,
                                               bool loadLevelProgress) {
    const auto words = SelectWords();
    FillWordsList(words);
    const int columns = ColumnGrid();
    if (words.empty() || columns <= 0) return;
    const int rowCount =
        static_cast<int>(std::ceil(static_cast<float>(_allWordPresenters.size()) / static_cast<float>(columns)));
    const int visibleRows = std::min(wordsCountVisibility / columns, rowCount);
    // Both lists are tested because _createdRows also becomes empty once the last row is revealed;
    // the full list then prevents a second build.
    if (_createdRows.empty() && _createdRowsWithWordPresenter.empty()) {
        for (int index = 0; index < rowCount; ++index) {
            Row& row = CreateRow();
            const size_t from = static_cast<size_t>(index * columns);
            // The last row may be short: with 22 tiles and 4 columns, row 5 gets tiles 20 and 21.
            const size_t to = std::min(from + static_cast<size_t>(columns), _allWordPresenters.size());
            std::vector<Presenter*> tiles(_allWordPresenters.begin() + static_cast<long>(from),
                                          _allWordPresenters.begin() + static_cast<long>(to));
            for (Presenter* t : tiles) t->GetSceneObject().SetParent(&row.GetSceneObject());
            row.AddedWordPresenter(tiles);
        }
        // Reveals take from the front, so after this the rows made last are shown first: of rows 0
        // to 5, a start of three shows 5, 4 and 3. The full list keeps the order of creation.
        std::reverse(_createdRows.begin(), _createdRows.end());
        SetupWordsWithCategory();
        // Fitted for the full row count, not the visible one. There is at least one row here,
        // since empty word lists returned earlier, so front is valid.
        if (IGameField* field = ActiveGameField())
            field->FitRows(rowCount, _createdRowsWithWordPresenter.front()->GetTransform().GetSizeDelta().y);
    }
    if (plusClick)
        ActivateRowsWithAnimation(phase, loadLevelProgress);
    else
        ActivateInitialRows(visibleRows, loadLevelProgress);
    // Rows leave the waiting list after the activation above, which still needs them at the front.
    const size_t take = std::min(static_cast<size_t>(std::max(visibleRows, 0)), _createdRows.size());
    _createdRows.erase(_createdRows.begin(), _createdRows.begin() + static_cast<long>(take));
    // Not just a precaution: ActivateRowsWithAnimation switches on every waiting row, and this
    // hides those beyond the batch again.
    for (Row* r : _createdRows) r->GetSceneObject().SetActive(false);
    if (_gamePlayService) _gamePlayService->FinalizeSetup(_createdRowsWithWordPresenter, _wordsWithCategory);
}

void GamePlayFieldManager::FillWordsList(const std::vector<std::string>& words) {
    // Later reveals reach this point too; existing tiles are kept, so a level's tiles are made
    // once.
    if (!_allWordPresenters.empty()) return;
    for (const auto& word : words) {
        const std::string category = FindCategoriesForWords(word);
        Presenter& tile = CreateWordPresenter(word, category);
        SetupWordPresenter(tile, word, category);
        _allWordPresenters.push_back(&tile);
        _wordPresenters.push_back(&tile);
    }
}

// The marker is removed from a local copy, as the map is filled with the category words as listed;
// the tile still gets the marked word. An unknown word gives an empty category.
std::string GamePlayFieldManager::FindCategoriesForWords(std::string word) const {
    if (Contains(word, kTrashCanMarker)) word = RemoveAll(word, kTrashCanMarker);
    const std::string* c = _wordToCategoryMap.Find(word);
    return c ? *c : std::string();
}

Presenter& GamePlayFieldManager::CreateWordPresenter(const std::string& word, const std::string& category) {
    if (!wordPool) throw engine::InvalidOperationException("GamePlayFieldManager has no word pool");
    // The order of the tests decides: a word with both a quote and a trash marker becomes a quote
    // tile. The column count matters only for words that are neither.
    if (Contains(word, kQuoteWordMarker) || Contains(word, kQuoteBubbleMarker))
        return wordPool->GetQuoteWordPresenterFromPool();
    if (Contains(word, kTrashCanMarker) || Contains(category, kTrashCategory))
        return wordPool->GetGarbageWordPresenterFromPool();
    if (ColumnGrid() == 4) return wordPool->GetWordPresenterFromPool();
    return wordPool->GetWordPresenterTutorialFromPool();
}

void GamePlayFieldManager::SetupWordPresenter(Presenter& tile, const std::string& word, const std::string& category) {
    tile.GetSceneObject().SetActive(true);
    // Uses the same test as CreateWordPresenter, and the two must stay alike so that the type
    // given to Initialize fits the tile taken from the pool.
    const bool quote = Contains(word, kQuoteWordMarker) || Contains(word, kQuoteBubbleMarker);
    tile.Initialize(WordInit(word, category, _levelInfo->GetLevelType(),
                             quote ? WordPresenterType::BonusBubble : WordPresenterType::DefaultBubble));
}

Row& GamePlayFieldManager::CreateRow() {
    if (!rowPool) throw engine::InvalidOperationException("GamePlayFieldManager has no row pool");
    // Follows the same four-column split as the plain tiles, so rows and tiles of a level come
    // from matching sets.
    Row& row = ColumnGrid() == 4 ? rowPool->GetRowFromPool() : rowPool->GetRowTutorialFromPool();
    row.Initialize(_tutorial);
    row.GetSceneObject().SetActive(true);
    IGameField* field = ActiveGameField();
    if (field && field->RowsParent()) row.GetSceneObject().SetParent(&field->RowsParent()->GetSceneObject());
    // Pooled rows may come from elsewhere in the hierarchy; moving each to the end makes the
    // sibling order follow the creation order.
    row.GetSceneObject().SetAsLastSibling();
    row.Clear();
    // One row goes into both lists: the first shrinks as rows are revealed, the second stays
    // complete until Clear.
    _createdRows.push_back(&row);
    _createdRowsWithWordPresenter.push_back(&row);
    return row;
}

void GamePlayFieldManager::SetupWordsWithCategory() {
    auto progress = HasLevelProgress() ? Progress() : nullptr;
    // With saved tiles the group view is left to the restore, which runs later. Saved data counts
    // for default levels only.
    const bool savedTiles = progress && progress->WordsData() && _levelInfo->GetLevelType() == LevelType::Default;
    for (Presenter* tile : _wordPresenters) {
        if (tile->Category.empty()) continue;
        auto* list = _wordsWithCategory.Find(tile->Category);
        // The new list is stored first and filled through the pointer, so the tile lands in the
        // map's own entry.
        if (!list) list = &_wordsWithCategory.Set(tile->Category, {});
        list->push_back(tile);
        // The tile is already in the list, so size minus one is its index: the third trash tile of
        // a category gets 2.
        if (tile->IsTrashCan && !savedTiles)
            tile->GroupView(0, static_cast<int>(list->size()) - 1, false, false).Forget();
    }
}

void GamePlayFieldManager::ActivateInitialRows(int visibleRows, bool loadLevelProgress) {
    // A negative count becomes 0 and a large one stops at the waiting rows, so the copy below
    // stays in range.
    const size_t n = std::min(_createdRows.size(), static_cast<size_t>(std::max(visibleRows, 0)));
    std::vector<Row*> rows(_createdRows.begin(), _createdRows.begin() + static_cast<long>(n));
    std::vector<Presenter*> tiles;
    for (Row* r : rows) tiles.insert(tiles.end(), r->WordPresenters().begin(), r->WordPresenters().end());
    // Event marks are set before the rows are switched on, so the tiles appear with them in place.
    SetUpEventWords(tiles, false, loadLevelProgress, 0);
    ActivateRowsWithoutAnimation(rows);
}

void GamePlayFieldManager::ActivateRowsWithoutAnimation(const std::vector<Row*>& rows) {
    for (Row* r : rows) {
        for (Presenter* t : r->WordPresenters()) t->GetSceneObject().SetActive(true);
        r->GetSceneObject().SetActive(true);
        r->Clear();
    }
}

void GamePlayFieldManager::ActivateRowsWithAnimation(int phase, bool loadLevelProgress) {
    // The tutorial shows the waiting rows plainly and returns before any event resource could be
    // placed.
    if (TutorialActive()) {
        ActivateRowsWithoutAnimation(_createdRows);
        return;
    }
    const int columns = std::max(ColumnGrid(), 1);
    // The batch is exactly the rows this reveal shows (WordsPerPlus div columns).
    const size_t batchRows =
        std::min(_createdRows.size(), static_cast<size_t>(std::max(_levelInfo->WordsPerPlus() / columns, 0)));
    std::vector<Presenter*> batch;
    for (size_t i = 0; i < batchRows; ++i)
        batch.insert(batch.end(), _createdRows[i]->WordPresenters().begin(), _createdRows[i]->WordPresenters().end());
    for (Row* r : _createdRows) {
        r->GetSceneObject().SetActive(true);
        r->Clear();
        r->PlayEnablingWordsAnimation();
    }
    SetUpEventWords(batch, true, loadLevelProgress, phase);
}

// Prepares the event view on the batch, then marks randomly chosen tiles. Both guards leave the
// tiles untouched when no resource can be placed, outside default levels and during the tutorial.
void GamePlayFieldManager::SetUpEventWords(const std::vector<Presenter*>& tiles, bool plus, bool loadLevelProgress,
                                           int phase) {
    if (!_features || !_features->CanPlaceResources()) return;
    if (!_levelInfo || _levelInfo->GetLevelType() != LevelType::Default || TutorialActive()) return;
    const std::string icon = _features->LevelResourceIcon();
    for (Presenter* t : tiles)
        if (t->eventResourceComponent) t->eventResourceComponent->InitializeEventView(icon);
    // A restored batch stops here, after its icons are set, because another draw would add marks
    // to a level whose resources were already handed out.
    if (loadLevelProgress) return;
    int currentPhase = HasLevelProgress() ? phase : 0;
    // Without progress the phase is worked out from the pluses used: 3 in the level with 1 left
    // gives phase 2.
    if (!HasLevelProgress() && plus) currentPhase = _levelInfo->WordsPlus() - _wordsPlus;
    const int n = _features->DistributeResources(_levelInfo->Id(), currentPhase, _levelInfo->WordsPlus());
    // Chosen tiles are removed from a copy, so none is picked twice and the batch itself stays
    // whole for the last loop. If more resources than tiles are due, the loop ends when the copy
    // is empty.
    std::vector<Presenter*> copy = tiles;
    for (int k = 0; k < n && !copy.empty(); ++k) {
        const int count = static_cast<int>(copy.size());
        int pick = _features->RandomIndex(count);
        // The index comes from an injected object, so it is forced into the range before it is
        // used to access the list.
        pick = std::clamp(pick, 0, count - 1);
        Presenter* chosen = copy[static_cast<size_t>(pick)];
        copy.erase(copy.begin() + pick);
        chosen->SetUpEventView();
    }
    // The phase goes to the whole batch, not just to the marked tiles.
    for (Presenter* t : tiles)
        if (t->eventResourceComponent) t->eventResourceComponent->SetUpPhase(phase);
}

void GamePlayFieldManager::CheckRowHide(bool onLoadedSave) {
    // The rows are checked before the button is updated, since that update measures them.
    for (Row* r : _createdRowsWithWordPresenter) r->CheckActiveWordsInRowAsync(onLoadedSave);
    OnWordConnected();
}

void GamePlayFieldManager::OnWordConnected() { UpdatePlusButtonView(true); }

// The flag selects the measuring area as well as the call: after a connection the rows parent is
// measured, and for the first view this component's own rectangle. Without a rows parent the first
// case does nothing.
void GamePlayFieldManager::UpdatePlusButtonView(bool connected) {
    if (!_plusButtonService || !_levelInfo) return;
    IGameField* field = ActiveGameField();
    if (connected) {
        if (!field || !field->RowsParent()) return;
        _plusButtonService->OnWordsConnected(_levelInfo.get(),
                                             field::MeasureRows(*field->RowsParent(), _createdRowsWithWordPresenter),
                                             _wordsPlus, field->Spacing());
    } else {
        _plusButtonService->UpdatedFieldSizeAndView(_levelInfo.get(),
                                                    field::MeasureRows(GetTransform(), _createdRowsWithWordPresenter),
                                                    _wordsPlus, field ? field->Spacing() : 0.f);
    }
}

void GamePlayFieldManager::OnOpenFullField() {
    if (scrollRect) scrollRect->SetActive(true);
    // With 2 batches left, two more reveals run without animation. The counter is the loop's
    // limit, so it may be set to 0 only afterwards.
    if (_levelInfo)
        for (int i = 0; i < _wordsPlus; ++i) GenerateWordsInRows(_levelInfo->WordsPerPlus(), false, 0, false);
    _wordsPlus = 0;
    if (_signalBus) _signalBus->Fire(sig::PlusButtonSignal::PlusButtonUpdateView{false, 0});
}

// Narrows the full row list to enabled rows and then to their enabled tiles, so rows still waiting
// for a plus do not count as matches. It has to run after the rows are shown.
void GamePlayFieldManager::FindAllMatchingWords() {
    auto& service = _gamePlayService;
    if (!service) return;
    service->FindAllMatchingWords(
        service->GettingEnabledWordPresenters(service->GettingEnableRows(_createdRowsWithWordPresenter)),
        _isNewControlLogic);
}

}  // namespace tessaline::game
