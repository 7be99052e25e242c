/*
 * Runs the daily challenge from bus signals: the handlers wired in Initialize move the saved day
 * records, the in-memory counters of the attempt and the word maps behind the clues. A day goes
 * from SetSelectedDate through GetDailyChallengeLevel to OnLevelLoaded, which opens an unfinished
 * record, and is closed by OnLevelCompleted, by a skip, or by UpdateUnfinishedData at the first
 * menu of the next run. GetLastDayForDailyChallenge has to fix the window before the feature is
 * activated, and OnLevelCompleted calls the two in that order. Every change made here to the saved
 * daily data is followed by Save.
 */
#include "features/daily_bonus/daily/daily_challenge_manager.hpp"

#include <algorithm>
#include <random>
#include <utility>

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "features/daily_bonus/clues/daily_challenge_clues_generator.hpp"
#include "features/daily_bonus/clues/daily_challenge_clues_handler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "game/core/field/i_game_play_field_handler.hpp"
#include "game/core/field/row.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::features::daily_bonus {

namespace sig = app::signals;
using GS = sig::GameplaySignal;
using DS = sig::DailyChallengeSignals;
using levels::LevelType;

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger<DailyChallengeManager>(); }

// Null when the object behind the handle is not a game::Presenter, so the result has to be checked
// before use.
game::Presenter* TileOf(const sig::PresenterPtr& p) { return dynamic_cast<game::Presenter*>(p.Get()); }

// A tile that left the plain field: out of play, or holding collected words.
bool Taken(const game::Presenter& tile) { return tile.IsDisabled || tile.GroupState || tile.CollectedWordsCount > 0; }
}  // namespace

// Both callbacks capture this and are called later, when an event is sent, so the analytics object
// must not outlive the manager that owns it.
DailyChallengeManager::DailyChallengeManager(Dependencies deps) : _deps(std::move(deps)) {
    _dailyChallengeAnalytics = std::make_unique<DailyChallengeAnalytics>(
        _deps.Get<app::ports::analytics::IAnalytics>(), _deps.Get<app::save::User>(),
        _deps.Get<app::ports::ads::IAdsEventsProvider>(),
        [this] { return _levelInfo ? _levelInfo->Id() : std::string(); }, [this] { return _analyticsData.PlayTime; });
    // The distribution includes both ends, so count 30 gives 0 to 29. A count of 0 would make the
    // range invalid; GetNextAvailableChallengeLevelId returns before it can ask for that.
    _randomIndex = [](int count) {
        static std::mt19937 random{std::random_device{}()};
        return std::uniform_int_distribution<int>(0, count - 1)(random);
    };
}

DailyChallengeManager::~DailyChallengeManager() = default;

// Each handler captures this. The subscriptions are kept in the last declared member, which is
// destroyed first, so they go before the state the handlers touch even if Dispose was not called.
void DailyChallengeManager::Initialize() {
    auto& bus = *_deps.Get<engine::signals::SignalBus>();
    _subscriptions.push_back(
        bus.Subscribe<GS::LevelLoaded>([this](const GS::LevelLoaded& s) { OnLevelLoaded(s.LevelInfo); }));
    _subscriptions.push_back(bus.Subscribe<GS::AllCorrectWordsSelected>(
        [this](const GS::AllCorrectWordsSelected& s) { WordsCombined(s.WordPresenters); }));
    _subscriptions.push_back(bus.Subscribe<GS::OnGameFieldReady>(
        [this](const GS::OnGameFieldReady& s) { OnGameFieldReady(s.GamePlayFieldManager); }));
    // The only refresh that also fires AvailableWordsUpdated. It fires after the maps are rebuilt,
    // so a listener that reads GameFieldWords sees the new content; the end of a turn and the plus
    // button refresh silently.
    _subscriptions.push_back(bus.Subscribe<DS::GameFieldUpdated>([this] {
        if (!LevelIsDailyChallenge()) return;
        UpdateAvailableWords();
        _deps.Get<engine::signals::SignalBus>()->Fire<DS::AvailableWordsUpdated>();
    }));
    _subscriptions.push_back(bus.Subscribe<GS::TurnEnded>([this] {
        if (LevelIsDailyChallenge()) UpdateAvailableWords();
    }));
    _subscriptions.push_back(bus.Subscribe<sig::PlusButtonSignal::PlusButtonClick>([this] {
        if (LevelIsDailyChallenge()) UpdateAvailableWords();
    }));
    _subscriptions.push_back(bus.Subscribe<GS::OnRestartLevel>([this] { ResetDictionaries(); }));
    _subscriptions.push_back(
        bus.Subscribe<GS::LevelCompleted>([this](const GS::LevelCompleted& s) { OnLevelCompleted(s.LevelInfo); }));
    // Drops the counters, words, clues and field of the level that ends. _levelInfo stays, so
    // SkipChallengeOnDestroy can still read the level's id afterwards.
    _subscriptions.push_back(bus.Subscribe<GS::LevelUnloaded>([this] {
        _analyticsData.Reset();
        ResetDictionaries();
        _gamePlayFieldManager = nullptr;
    }));
    // Only a failed turn counts as a mistake. The new total is written to the save at once, so an
    // app killed in the middle of the level keeps it for the skip event of the next run.
    _subscriptions.push_back(bus.Subscribe<GS::TurnProcessed>([this](const GS::TurnProcessed& s) {
        if (s.IsTurnSuccessful) return;
        _analyticsData.AddMistake();
        CopyCountersToUnfinished();
    }));
    _subscriptions.push_back(bus.Subscribe<sig::BoosterSignal::BoosterApplied>([this] {
        _analyticsData.AddUsedBooster();
        CopyCountersToUnfinished();
    }));
    _subscriptions.push_back(bus.Subscribe<sig::BroomBoosterSignal::BoosterApplied>([this] {
        if (!LevelIsDailyChallenge()) return;
        _analyticsData.AddUsedBroomBooster();
        CopyCountersToUnfinished();
    }));
    _subscriptions.push_back(bus.Subscribe<GS::MenuScreenLoaded>([this] {
        // The first menu of a run settles a daily level the last run left open (a kill in the middle of it).
        if (!std::exchange(_menuSeen, true)) UpdateUnfinishedData();
        ResetDictionaries();
        // Runs at each menu, because a player may reach the start level, or the config may switch
        // the feature on, after the first one.
        GetLastDayForDailyChallenge();
    }));
    _subscriptions.push_back(bus.Subscribe<DS::CalendarDialogLoaded>(
        [this](const DS::CalendarDialogLoaded& s) { _challengeCalendar = s.LoadedScreen; }));
    // Second chances stay in memory; CopyCountersToUnfinished does not carry them into the save.
    _subscriptions.push_back(bus.Subscribe<GS::OnGetMoreLivesClick>([this] { _analyticsData.AddSecondChance(); }));
}

void DailyChallengeManager::Dispose() { _subscriptions.clear(); }

void DailyChallengeManager::Save() { User().SaveDailyChallengeData(); }

// ---- dates and the feature gate

std::vector<std::string> DailyChallengeManager::DailySequence() const {
    return _deps.Get<configs::SOLevels>()->GetDailyLevelSequence(
        _deps.Get<app::config::DailySettingsConfigProvider>()->GetConfigInstance());
}

DateTime DailyChallengeManager::LocalToday() const { return Clock().Today(); }

// Needs all of these: the feature enabled, no date failure in this run, at least one daily level,
// and the selected locale in the configured languages. The code must match exactly, so a list with
// only "en" does not admit "en-US".
bool DailyChallengeManager::IsFeatureAvailable() const {
    const auto& settings = _deps.Get<app::config::DailySettingsConfigProvider>()->GetConfigInstance();
    if (!settings.Enable() || _problemWithDate) return false;
    // With no daily level at all there is no window to open.
    if (DailySequence().empty()) return false;
    const auto* localization = _deps.Get<engine::localization::LocalizationSettings>().get();
    const std::string code = localization ? localization->SelectedLocale().code : std::string();
    const auto languages = settings.GetLanguages();
    return std::find(languages.begin(), languages.end(), code) != languages.end();
}

bool DailyChallengeManager::IsActivated() const { return User().DailyChallengeData().IsActivated(); }

void DailyChallengeManager::GetLastDayForDailyChallenge() {
    const auto& settings = _deps.Get<app::config::DailySettingsConfigProvider>()->GetConfigInstance();
    auto& data = User().DailyChallengeData();
    // Before activation the window is fixed only for a player at the start level with the feature
    // available. Once activated, these gates are skipped and the end day is still brought up to
    // date.
    if (!data.IsActivated()) {
        if (User().LevelIndex() < settings.StartAfterLevel() || !settings.Enable()) return;
        if (!IsFeatureAvailable()) return;
    }
    try {
        // Computed first and stored only when every step succeeded.
        const auto sequence = DailySequence();
        if (sequence.empty()) throw std::runtime_error("the daily level sequence is empty");
        // StartDate gives no value both for a missing and for an unreadable text. The check of
        // StartDateText below tells them apart: missing text starts a new window, unreadable text
        // throws and so is not overwritten.
        const auto storedStart = data.StartDate();
        DateTime start;
        if (storedStart) {
            start = *storedStart;
        } else {
            if (data.StartDateText() && !data.StartDateText()->empty())
                throw std::runtime_error("the stored start date \"" + *data.StartDateText() + "\" is not a date");
            const DateTime utcNow = Clock().UtcNow();
            // The window opens on the first of the current UTC month, not on the day of the
            // player's arrival: fixed on 17 March, it starts on 1 March and the earlier days are
            // part of it.
            start = DateTime(utcNow.Year(), utcNow.Month(), 1);
        }
        // The end is computed anew below, yet an unreadable stored one still counts as a failure
        // and stops the method before it writes anything.
        if (data.EndDateText() && !data.EndDateText()->empty() && !data.EndDate())
            throw std::runtime_error("the stored end date \"" + *data.EndDateText() + "\" is not a date");
        // The start day itself counts, hence the minus one: 31 levels from 1 March end on 31
        // March. The empty check above matters here, as size() is unsigned and 0 - 1 would wrap to
        // a huge number.
        const DateTime end = start.Date().AddDays(static_cast<double>(sequence.size() - 1));
        // The start is written once and then kept, while the end is written on each pass, so a
        // longer level sequence in a later config extends a window that is already open.
        if (!storedStart) data.SetStartDay(start);
        data.UpdateLastDay(end);
        Save();
    } catch (const std::exception& e) {
        // Nothing clears this flag, so IsFeatureAvailable stays false until the manager is created
        // again.
        _problemWithDate = true;
        foundation::logging::LogError(Log(),
                                      "The daily window cannot be fixed ({0}); the daily challenge is off "
                                      "for this run",
                                      e.what());
    }
}

// Local today, held at the last day of the window once that has passed: with an end of 31 March, 5
// April gives 31 March at midnight. With no stored end date it is plain today.
DateTime DailyChallengeManager::GetToday() const {
    const DateTime today = LocalToday();
    const auto end = User().DailyChallengeData().EndDate();
    if (end && today.Date() > end->Date()) return DateTime(end->Date().Ticks());
    return DateTime(today.Ticks());
}

DayChallengeState DailyChallengeManager::GetChallengeState(const DateTime& date) const {
    return User().DailyChallengeData().GetChallengeState(date, LocalToday());
}

// ---- the button and the forced offer

ButtonState DailyChallengeManager::GetDailyButtonState() {
    // The order of the checks decides: locked comes first, then a finished window, then the forced
    // offer, and only then today's own record.
    auto& data = User().DailyChallengeData();
    if (!IsFeatureAvailable() || !data.IsActivated()) return ButtonState::Locked;
    // Over from the local midnight after the window's last day, or once every day is completed.
    const auto end = data.EndDate();
    if ((end && LocalToday().Date() > end->Date()) || data.AllChallengesCompleted())
        return ButtonState::CompletedChallenge;
    // The setting is tested first on purpose: IsDailyChallengeForced writes to the save, and with
    // ForceStart off it is not called at all.
    if (_deps.Get<app::config::DailySettingsConfigProvider>()->GetConfigInstance().ForceStart() &&
        IsDailyChallengeForced())
        return ButtonState::ForceChallenge;
    const DayChallengeData* today = data.TryGetDayData(GetToday());
    return today && today->State() == DayChallengeState::Completed ? ButtonState::CompletedChallenge
                                                                   : ButtonState::NewChallenge;
}

// The first call on a new local day stores the date and raises the flag; later calls that day only
// read it. UpdateChallengeData lowers it on a skip or a completion, so the offer then stays down
// until the date changes.
bool DailyChallengeManager::IsDailyChallengeForced() {
    auto& data = User().DailyChallengeData();
    const DateTime today(LocalToday().Ticks());
    const auto last = data.LastDailyForceDate();
    if (!last || *last != today) {
        data.UpdateTodayForce(today);
        data.UpdateTodayForce(true);
        Save();
    }
    return data.TodayDailyForce();
}

// False until the menu tutorial is passed, whatever the setting says.
bool DailyChallengeManager::IsRewardedStart() const {
    return _deps.Get<app::config::DailySettingsConfigProvider>()->GetConfigInstance().LevelForReward() &&
           User().DailyChallengeData().IsTutorialPassed(TutorialType::DailyChallengeMenu);
}

bool DailyChallengeManager::IsDailyTutorialAvailable(TutorialType type) const {
    return IsFeatureAvailable() && IsActivated() && !User().DailyChallengeData().IsTutorialPassed(type);
}

// ---- day records

void DailyChallengeManager::SetSelectedDate(const DateTime& date) {
    // The time of day is cut off, because the records are written and looked up by the midnight of
    // their day.
    _selectedChallengeDate = DateTime(date.Date().Ticks());
    User().DailyChallengeData().UpdateSelectedChallengeDate(_selectedChallengeDate);
    Save();
}

DayChallengeData* DailyChallengeManager::GetActualDailyData() const {
    return User().DailyChallengeData().TryGetDayData(_selectedChallengeDate);
}

std::string DailyChallengeManager::ActualLevelId() const {
    const auto* day = GetActualDailyData();
    return day ? day->LevelId() : std::string();
}

// -1 means that the selected date has no record yet.
int DailyChallengeManager::ActualLevelIndex() const {
    const auto* day = GetActualDailyData();
    return day ? day->LevelIndex() : -1;
}

void DailyChallengeManager::UpdateChallengeData(const std::string& levelId, const DateTime& date,
                                                DayChallengeState state) {
    auto& data = User().DailyChallengeData();
    // A day that was skipped or completed, whatever its date, ends today's forced offer. The other
    // states leave the flag as it is.
    if (state == DayChallengeState::Skipped || state == DayChallengeState::Completed) data.UpdateTodayForce(false);
    data.UpdateChallengeData(levelId, DateTime(date.Date().Ticks()), state);
    Save();
}

std::string DailyChallengeManager::GetNextAvailableChallengeLevelId(const DayChallengeData* day) {
    const auto sequence = DailySequence();
    if (sequence.empty()) return {};
    const int count = static_cast<int>(sequence.size());
    int index = 0;
    // A day with a record keeps its level through the stored index. If that index no longer fits
    // the sequence, the stored id is returned, and only a record without an id gets a random
    // level.
    if (day) {
        index = day->LevelIndex();
        if (index < 0 || index >= count) {
            if (!day->LevelId().empty()) return day->LevelId();
            index = _randomIndex(count);
        }
    } else {
        // A new day takes the level after those already used: with 30 levels and 4 records it gets
        // index 4, the fifth level. From 30 records on, the pick is random.
        const int records = static_cast<int>(User().DailyChallengeData().DaysData().Size());
        index = records < count ? records : _randomIndex(count);
    }
    // The clamp guards the lookup against a source set through SetRandomIndex that returns a
    // number outside the range.
    return sequence[static_cast<std::size_t>(std::clamp(index, 0, count - 1))];
}

levels::LevelInfoPtr DailyChallengeManager::GetDailyChallengeLevel(DayChallengeData* day) {
    const std::string id = GetNextAvailableChallengeLevelId(day);
    if (day) {
        // Stores the chosen id in the record with its state unchanged, so a random pick is written
        // down.
        if (const auto date = day->Date()) UpdateChallengeData(id, *date, day->State());
    }
    const auto& levels = _deps.Get<configs::SOLevels>()->DailyChallenges();
    for (const auto& level : levels) {
        if (level && level->Id() == id) {
            // Done before the level is handed out, and only for a level found by its id; the
            // fallback below returns the first level without this call.
            level->UpdateDailyChallengeSeed();
            return level;
        }
    }
    if (levels.empty()) return nullptr;
    foundation::logging::LogWarning(Log(), "No daily level has the id {0}; the first daily level is played", id);
    return levels.front();
}

void DailyChallengeManager::ResetDailyChallengeUnfinishedData() {
    User().DailyChallengeData().ResetUnfinishedPlayData();
    Save();
}

void DailyChallengeManager::SkipChallengeOnDestroy() {
    // The id is empty when no level has been loaded since the manager was created.
    UpdateChallengeData(_levelInfo ? _levelInfo->Id() : std::string(), _selectedChallengeDate,
                        DayChallengeState::Skipped);
}

void DailyChallengeManager::ClearLastSave() {
    if (auto* last = User().DailyChallengeData().GetLastSave()) {
        last->Clear();
        Save();
    }
}

// Settles a daily play that was opened but neither completed nor reported: the day becomes Skipped
// and its skip event is sent with the stored counters. Without such a record it does nothing, so a
// second call is harmless.
void DailyChallengeManager::UpdateUnfinishedData() {
    auto& data = User().DailyChallengeData();
    if (!data.IsUnfinishedPlayDataExists()) return;
    const auto& unfinished = data.GetUnfinishedDailyPlayData();
    // The values are copied out first, because unfinished refers to the saved data that
    // UpdateChallengeData is about to change.
    const std::string levelId = unfinished.UnfinishedLevelId();
    const int boosters = unfinished.BoostersUsed();
    const int mistakes = unfinished.MistakesDone();
    if (const auto date = unfinished.UnfinishedPlayDate()) {
        UpdateChallengeData(levelId, *date, DayChallengeState::Skipped);
        _dailyChallengeAnalytics->SendSkipEvent(*date, levelId, boosters, mistakes);
    } else {
        foundation::logging::LogWarning(Log(), "An unfinished daily play without a readable date; it is dropped");
    }
    // Reached with or without a readable date, so a broken record cannot come back at the next
    // start.
    data.ResetUnfinishedPlayData();
    Save();
}

void DailyChallengeManager::SendSkipEvent() {
    // Must come before the reset, since the event takes its boosters and mistakes from the
    // unfinished record.
    _dailyChallengeAnalytics->SendSkipEvent(_selectedChallengeDate);
    // Reported: the next menu has nothing left to settle, so the day is reported once.
    ResetDailyChallengeUnfinishedData();
}

bool DailyChallengeManager::LevelIsDailyChallenge() const {
    return _levelInfo && _levelInfo->GetLevelType() == LevelType::DailyChallenge;
}

// ---- level signals

void DailyChallengeManager::OnLevelLoaded(const levels::LevelInfoPtr& level) {
    _levelInfo = level;
    _analyticsData.Reset();
    if (!LevelIsDailyChallenge()) return;
    auto& data = User().DailyChallengeData();
    // Marks the day last given to SetSelectedDate, so that call has to come before the level is
    // loaded.
    UpdateChallengeData(level->Id(), _selectedChallengeDate, DayChallengeState::Available);
    // The old record is cleared before the new one is opened, so counters of an earlier attempt do
    // not carry over. From here until completion or a skip, the save shows a daily play in
    // progress.
    data.ResetUnfinishedPlayData();
    data.UpdateUnfinishedData(_selectedChallengeDate, level->Id());
    Save();
}

void DailyChallengeManager::OnLevelCompleted(const levels::LevelInfoPtr& level) {
    // Called before the activation below so that the window is already stored. If it fails, the
    // date flag makes IsFeatureAvailable false and the feature is not activated.
    GetLastDayForDailyChallenge();
    auto& data = User().DailyChallengeData();
    if (!data.IsActivated()) {
        const auto& settings = _deps.Get<app::config::DailySettingsConfigProvider>()->GetConfigInstance();
        if (User().LevelIndex() >= settings.StartAfterLevel() && settings.Enable() && IsFeatureAvailable()) {
            data.Activate(Clock().UtcNow());
            Save();
        }
    }
    // Only the level loaded last may complete the selected day; a completion signal for another
    // level leaves the record alone.
    if (LevelIsDailyChallenge() && level == _levelInfo) {
        UpdateChallengeData(level->Id(), _selectedChallengeDate, DayChallengeState::Completed);
        ResetDailyChallengeUnfinishedData();
    }
}

// Writes totals, not increments, so a repeated call changes nothing. Play time and second chances
// are not included.
void DailyChallengeManager::CopyCountersToUnfinished() {
    User().DailyChallengeData().UpdateUnfinishedData(_analyticsData.MistakesDone, _analyticsData.BoostersUsed,
                                                     _analyticsData.BroomBoosterUsing);
    Save();
}

// ---- words of the running daily level and the clues

game::IGamePlayFieldHandler* DailyChallengeManager::GamePlayFieldManager() const {
    return game::FieldHandlerOf(_gamePlayFieldManager);
}

// The order matters: GenerateClues reads _gameFieldWords, which UpdateAvailableWords fills from
// the field stored just before.
void DailyChallengeManager::OnGameFieldReady(const engine::scene::ObjectPtr<engine::scene::Component>& field) {
    if (!LevelIsDailyChallenge()) return;
    _gamePlayFieldManager = field;
    UpdateAvailableWords();
    GenerateClues();
}

// Brings _gameFieldWords in line with the field: for each category, the tiles still in play. It
// edits the existing map, so rows that are inactive are passed over and their earlier entries
// stay. If a category has tiles A and B and A is taken, the list becomes B; when B goes too, the
// category is removed.
void DailyChallengeManager::UpdateAvailableWords() {
    auto* field = GamePlayFieldManager();
    if (!field || field->CreatedRowsWithWordPresenter().empty()) return;
    for (game::Row* row : field->CreatedRowsWithWordPresenter()) {
        if (!row || !row->GetSceneObject().IsActiveSelf()) continue;
        for (game::Presenter* tile : row->WordPresenters()) {
            if (!tile) continue;
            const sig::PresenterPtr handle(tile);
            auto* list = _gameFieldWords.Find(tile->Category);
            if (!list) {
                if (Taken(*tile)) continue;
                _gameFieldWords.Set(tile->Category, std::make_shared<sig::PresenterList>(1, handle));
                continue;
            }
            auto& tiles = **list;
            if (Taken(*tile)) {
                std::erase(tiles, handle);
                // No category keeps an empty list. The reference tiles is dead after this line and
                // must not be used again in the loop.
                if (tiles.empty()) _gameFieldWords.Remove(tile->Category);
            } else if (std::find(tiles.begin(), tiles.end(), handle) == tiles.end()) {
                // The search above keeps a tile from being listed twice, as the same field is
                // scanned after many signals.
                tiles.push_back(handle);
            }
        }
    }
}

// Files each combined tile under its own category in _combinedWords, without duplicates. The first
// category that is not empty stands for the whole group when the clues are updated and the field
// words removed.
void DailyChallengeManager::WordsCombined(const sig::PresenterList& words) {
    if (!LevelIsDailyChallenge() || words.empty()) return;
    std::string category;
    for (const auto& word : words) {
        auto* tile = TileOf(word);
        if (!tile) continue;
        if (category.empty()) category = tile->Category;
        auto* list = _combinedWords.Find(tile->Category);
        if (!list) list = &_combinedWords.Set(tile->Category, std::make_shared<sig::PresenterList>());
        if (std::find((*list)->begin(), (*list)->end(), word) == (*list)->end()) (*list)->push_back(word);
    }
    // The clues are updated while the field map still holds the category; it is removed only
    // afterwards.
    DailyChallengeCluesHandler::UpdateActiveClues(*_activeClues, category, _combinedWords,
                                                  *_deps.Get<engine::signals::SignalBus>());
    _gameFieldWords.Remove(category);
}

void DailyChallengeManager::ResetDictionaries() {
    _gameFieldWords = WordsMap();
    _combinedWords = WordsMap();
    // The list is emptied in place and not replaced, because ActiveCluesUpdated hands out this
    // same shared pointer and its holders would otherwise keep the old clues.
    _activeClues->clear();
}

void DailyChallengeManager::GenerateClues() {
    const int freeClues = _deps.Get<app::config::DailySettingsConfigProvider>()->GetConfigInstance().FreeClues();
    const auto& start = Config().startLevelClues;
    std::vector<ClueDifficulty> difficulties;
    // Each free clue takes its difficulty from the authored list by position, and those past its
    // end become Undefined. With 3 free clues and a list of Easy, Easy, the third is Undefined.
    for (int i = 0; i < freeClues; ++i)
        difficulties.push_back(static_cast<std::size_t>(i) < start.size() ? start[static_cast<std::size_t>(i)]
                                                                          : ClueDifficulty::Undefined);
    auto pool = DailyChallengeCluesGenerator::GeneratePossibleClues(_gameFieldWords, _combinedWords, *_activeClues);
    if (pool) {
        // Undefined draws from the whole pool, a named difficulty only from its own list. If the
        // pool has no such list the clue is left out, so fewer than the configured number may
        // appear.
        for (const ClueDifficulty difficulty : difficulties) {
            std::shared_ptr<sig::DailyChallengeClue> clue;
            if (difficulty == ClueDifficulty::Undefined) {
                clue = DailyChallengeCluesHandler::PickRandomClue(*pool);
            } else if (auto* list = pool->Find(difficulty)) {
                clue = DailyChallengeCluesHandler::PickRandomClue(*list);
            }
            if (clue) _activeClues->push_back(std::move(clue));
        }
    }
    // Fired even when no clue was added, so listeners still get the current list.
    _deps.Get<engine::signals::SignalBus>()->Fire(DS::ActiveCluesUpdated{_activeClues});
}

bool DailyChallengeManager::IsAddCluePossible() const {
    return DailyChallengeCluesGenerator::AddingCluesPossible(_gameFieldWords, _combinedWords, *_activeClues);
}

engine::tasks::Task<void> DailyChallengeManager::GenerateAdditionalClue() {
    try {
        // Set before the ad is requested, so the key is already stored while the ad is on screen.
        _deps.Get<platform::storage::IKeyValueStore>()->SetInt(IgnoreKey, 1);
        auto ads = _deps.Get<app::ports::ads::AdsServiceDecorator>();
        auto shown = ads->ShowRewardedVideoAsync(GetMoreClues, false);
        // The coroutine is suspended here and uses members of this afterwards, so the manager has
        // to live until the ad has ended.
        const bool rewarded = co_await std::move(shown);
        if (!rewarded) {
            ads->ShowNoInternetConnectionPopupForRewardCheck();
            co_return;
        }
        // The pool is built after the ad and not before it, so it reflects the words and active
        // clues as they are at that moment. If nothing is left to offer, the method ends without a
        // signal.
        auto pool = DailyChallengeCluesGenerator::GeneratePossibleClues(_gameFieldWords, _combinedWords, *_activeClues);
        if (!pool || pool->Empty()) co_return;
        auto bus = _deps.Get<engine::signals::SignalBus>();
        bus->Fire<GS::IgnoreForceMainMenu>();
        if (auto clue = DailyChallengeCluesHandler::PickRandomClue(*pool)) _activeClues->push_back(std::move(clue));
        bus->Fire(DS::ActiveCluesUpdated{_activeClues});
    } catch (const std::exception& e) {
        foundation::logging::LogWarning(Log(), "The extra clue ended: {0}", e.what());
    }
}

}  // namespace tessaline::features::daily_bonus
