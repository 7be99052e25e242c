/*
 * Decides when a bonus level is offered and which one, and turns gameplay signals into save
 * records and analytics for the running one. Loading a level clears the quote ids,
 * UpdateActiveQuoteIDs gathers new ones, and OnGameFieldReady builds layouts from them and records
 * the start, so the ids have to arrive between those two signals. The attempt is then settled by
 * CompleteBonusLevel or SkipBonusLevel, or by UpdateUnfinishedData when the menu loads. _levelInfo
 * links these steps: it is set on load, null after unload, and LevelIsBonus depends on it.
 */
#include "features/daily_bonus/bonus/bonus_level_manager.hpp"

#include <algorithm>

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/menu_states.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::features::daily_bonus {

namespace {
using app::signals::GameplaySignal;
using levels::LevelType;
constexpr const char* kQuoteGroup = "quote";
auto Log() { return foundation::logging::LogManager::GetLogger<BonusLevelManager>(); }

// The quote id of a quote tile's word: "<word>QuoteWord<id>" or "<quote>QuoteBubble<id>".
std::optional<int> QuoteIdOfWord(const std::string& word) {
    if (word.empty()) return std::nullopt;
    // Ordinary words carry neither marker and are turned away before parsing.
    if (word.find("QuoteWord") == std::string::npos && word.find("QuoteBubble") == std::string::npos)
        return std::nullopt;
    // By the format above, "lifeQuoteWord12" yields 12; text that fails to parse yields no id.
    auto parsed = game::ParseQuoteTileText(word);
    if (!parsed) return std::nullopt;
    return parsed->QuoteId;
}
}  // namespace

BonusLevelManager::BonusLevelManager(
    std::shared_ptr<app::save::User> user, std::shared_ptr<engine::signals::SignalBus> signalBus,
    std::shared_ptr<app::states::AppStateMachine> stateMachine, std::shared_ptr<levels::ILevelLoader> levelLoader,
    std::shared_ptr<configs::SOLevels> levels, std::shared_ptr<configs::SOQuotesDatabase> quotesDatabase,
    std::shared_ptr<app::config::BonusLevelsSettingsConfigProvider> settings,
    std::shared_ptr<BonusLevelConfig> bonusLevelConfig,
    std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> levelAnalytics,
    std::shared_ptr<app::ports::analytics::IBonusLevelsAnalytics> bonusLevelsAnalytics,
    std::shared_ptr<engine::localization::LocalizationSettings> localization)
    : _user(std::move(user)),
      _signalBus(std::move(signalBus)),
      _stateMachine(std::move(stateMachine)),
      _levelLoader(std::move(levelLoader)),
      _levels(std::move(levels)),
      _quotesDatabase(std::move(quotesDatabase)),
      _settings(std::move(settings)),
      _bonusLevelConfig(std::move(bonusLevelConfig)),
      _levelAnalytics(std::move(levelAnalytics)),
      _bonusLevelsAnalytics(std::move(bonusLevelsAnalytics)),
      _localization(std::move(localization)) {}

void BonusLevelManager::Initialize() {
    auto& bus = *_signalBus;
    using Booster = app::signals::BoosterSignal;
    using Broom = app::signals::BroomBoosterSignal;
    // The handlers capture this, so their subscriptions are kept in _subscriptions until Dispose
    // clears them.
    _subscriptions.push_back(bus.Subscribe<GameplaySignal::LevelLoaded>(
        [this](const GameplaySignal::LevelLoaded& s) { OnLevelLoaded(s.LevelInfo); }));
    _subscriptions.push_back(bus.Subscribe<GameplaySignal::OnGameFieldReady>(
        [this](const GameplaySignal::OnGameFieldReady& s) { OnGameFieldReady(s.GamePlayFieldManager); }));
    _subscriptions.push_back(bus.Subscribe<GameplaySignal::LevelUnloaded>([this] { OnLevelUnloaded(); }));
    _subscriptions.push_back(bus.Subscribe<GameplaySignal::WordsGroupCompleted>(
        [this](const GameplaySignal::WordsGroupCompleted& s) { OnWordsGroupCompleted(s.WordPresenter); }));
    // The attempt's counters, in levels of every type (the next level load clears them).
    _subscriptions.push_back(
        bus.Subscribe<GameplaySignal::TurnProcessed>([this](const GameplaySignal::TurnProcessed& s) {
            if (!s.IsTurnSuccessful) _user->AddBonusLevelMistake();
        }));
    _subscriptions.push_back(bus.Subscribe<Booster::BoosterApplied>([this] { _user->AddBonusLevelUsedBooster(); }));
    _subscriptions.push_back(
        bus.Subscribe<GameplaySignal::OnGetMoreLivesClick>([this] { _user->AddBonusLevelSecondChance(); }));
    _subscriptions.push_back(
        bus.Subscribe<GameplaySignal::OnRestartLevel>([this](const GameplaySignal::OnRestartLevel& s) {
            // The flag set here later keeps OnGameFieldReady from sending a second start event for
            // the same level.
            if (s.LevelInfo && s.LevelInfo->GetLevelType() == LevelType::BonusLevel) _user->SetBonusLevelRestartFlag();
        }));
    _subscriptions.push_back(bus.Subscribe<GameplaySignal::MenuScreenLoaded>([this] {
        UpdateUnfinishedData();
        _user->ResetBonusLevelRestartFlag();
    }));
    _subscriptions.push_back(bus.Subscribe<Broom::BoosterApplied>([this] {
        // Unlike the counters above, broom uses are recorded only while a bonus level is loaded.
        if (LevelIsBonus()) _user->AddUsedBroomBooster();
    }));
}

void BonusLevelManager::Dispose() {
    _subscriptions.clear();
    // The state machine holds the level states, which hold this manager.
    _stateMachine.reset();
}

bool BonusLevelManager::IsFeatureAvailable() const {
    const auto& settings = _settings->GetConfigInstance();
    if (!settings.Enable()) return false;
    const auto languages = settings.GetLanguages();
    const std::string& code = _localization->SelectedLocale().code;
    // The locale code must match a listed one exactly, so an empty list closes the feature.
    if (std::find(languages.begin(), languages.end(), code) == languages.end()) return false;
    // With StartAfter at 10, level index 11 is the first to pass, since 11 - 1 >= 10.
    return _user->LevelIndex() - 1 >= settings.StartAfter();
}

bool BonusLevelManager::BonusGameAvailable() {
    if (!IsFeatureAvailable()) return false;
    const auto& settings = _settings->GetConfigInstance();
    // Nothing to offer without a bonus level to play.
    if (NextBonusLevelId().empty()) return false;
    // True at a single index, the first one the gate lets through (11 when StartAfter is 10).
    // Activation comes before the counter is read below, so the answer reflects what it stored.
    if (_user->LevelIndex() == settings.StartAfter() + 1) _user->ActivateBonusLevelFeature(settings.LevelsRepeat());
    return _user->BonusLevelData().LevelsSinceBonus() >= settings.LevelsRepeat();
}

void BonusLevelManager::OnDefaultLevelFinished() {
    // The counter moves on whether the gate is open or closed; only the flag reset depends on the
    // gate.
    _user->IncrementLastTimeBonusLevels();
    if (IsFeatureAvailable()) _user->ResetBonusLevelRestartFlag();
}

int BonusLevelManager::NextBonusLevelIndex() {
    const int index = _user->BonusLevelData().LevelIndex();
    const auto count = static_cast<int>(_levels->GetBonusLevelSequence(_settings->GetConfigInstance()).size());
    // With 12 levels the indices 0 to 11 are valid and 12 causes a reset. An empty sequence resets
    // on any index. The index is read again below because the reset may have changed it.
    if (index < 0 || index >= count) _user->ResetBonusLevelData();
    return _user->BonusLevelData().LevelIndex();
}

std::string BonusLevelManager::NextBonusLevelId() {
    const int index = NextBonusLevelIndex();
    return _levels->GetLevelIdByIndex(index, _settings->GetConfigInstance());
}

app::ports::daily_bonus::BonusLevelCategories BonusLevelManager::GetNextLevelCategories() {
    app::ports::daily_bonus::BonusLevelCategories out;
    const std::string id = NextBonusLevelId();
    const auto level = id.empty() ? nullptr : _levelLoader->GetLevelByType(LevelType::BonusLevel, id);
    if (!level) return out;
    // From here the list exists even if it stays empty, so a caller can tell a level without
    // quotes from a level that could not be loaded, where quoteIds is unset.
    out.quoteIds.emplace();
    for (const auto& group : level->WordGroups())
        for (const auto& category : group.Categories()) {
            if (category.Group() != kQuoteGroup || category.Words().empty()) continue;
            // The first word alone identifies the quote of the whole category.
            const auto quoteId = QuoteIdOfWord(category.Words().front());
            if (!quoteId) continue;
            out.quoteIds->push_back(*quoteId);
            out.themes += _quotesDatabase->GetQuoteDataById(*quoteId).quote;
            // The divider follows the last quote too: quotes A and B give A, divider, B, divider.
            // CollectLevelThemes builds its text the same way.
            out.themes += BonusLevelQuoteNamesDividerPattern;
        }
    return out;
}

void BonusLevelManager::UpdateActiveQuoteIDs(int quoteId) {
    // Keeps one entry per id in order of first arrival: 7, 3, 7 leaves 7, 3. The layouts and
    // themes inherit this order.
    if (std::find(_activeQuoteIDs.begin(), _activeQuoteIDs.end(), quoteId) == _activeQuoteIDs.end())
        _activeQuoteIDs.push_back(quoteId);
}

void BonusLevelManager::CollectActiveQuotes() {
    // Rebuilding from nothing lets the method run again without doubling the layouts.
    _activeQuoteLayouts.clear();
    for (int id : _activeQuoteIDs) _activeQuoteLayouts.emplace_back(_quotesDatabase->GetQuoteDataById(id), false);
}

std::string BonusLevelManager::CollectLevelThemes() const {
    std::string themes;
    for (const auto& layout : _activeQuoteLayouts) {
        themes += layout.QuoteName();
        themes += BonusLevelQuoteNamesDividerPattern;
    }
    return themes;
}

bool BonusLevelManager::LevelIsBonus() const {
    return _levelInfo && _levelInfo->GetLevelType() == LevelType::BonusLevel;
}

void BonusLevelManager::OnLevelLoaded(const levels::LevelInfoPtr& level) {
    // The quotes are cleared on load and not on unload, so those of the last level stay readable
    // until the next one loads.
    _activeQuoteIDs.clear();
    _activeQuoteLayouts.clear();
    _levelInfo = level;
    _user->ResetBonusLevelAnalyticsData();
}

void BonusLevelManager::OnGameFieldReady(const engine::scene::ObjectPtr<engine::scene::Component>& field) {
    // Stored before the bonus check, so GamePlayFieldManager returns the field for levels of other
    // types too.
    _gamePlayFieldManager = field;
    if (!LevelIsBonus()) return;
    // Must precede the save call below, because CollectLevelThemes reads the layouts made here.
    CollectActiveQuotes();
    _user->SaveStartedBonusLevelData(_levelInfo->Id(), CollectLevelThemes());
    if (!_user->BonusLevelData().LevelWasRestarted())
        _levelAnalytics->StartLevelEvent(app::ports::analytics::StartLevelPlacement::Win);
}

void BonusLevelManager::OnLevelUnloaded() {
    _user->ResetBonusLevelAnalyticsData();
    // From here LevelIsBonus is false, a late CompleteBonusLevel records no win, and
    // SkipBonusLevel falls back to the level id in the save.
    _levelInfo = nullptr;
    _gamePlayFieldManager = nullptr;
}

void BonusLevelManager::OnWordsGroupCompleted(const engine::scene::ObjectPtr<engine::scene::Component>& tile) {
    if (!LevelIsBonus()) return;
    const auto* presenter = game::AsPresenter(tile);
    // Word groups complete throughout a level; only a bonus bubble tile marks a solved quote. A
    // tile that is no presenter is ignored.
    if (presenter && presenter->PresenterType == game::WordPresenterType::BonusBubble)
        _signalBus->Fire<GameplaySignal::QuoteGroupCompleted>();
}

void BonusLevelManager::PassBonusLevel(std::string levelId) {
    const auto& bonus = _user->BonusLevelData();
    // The report goes out first, because the calls below advance the level number and clear the
    // counters it reads.
    _bonusLevelsAnalytics->SendSkipEvent(bonus.GetLevelNumber(), levelId, bonus.BoostersUsed(), bonus.MistakesDone());
    _user->IncrementBonusLevelProgress();
    _user->ResetBonusLevelAnalyticsData();
    _user->Checkpoint();
}

void BonusLevelManager::CompleteBonusLevel(const levels::LevelInfoPtr& levelInfo) {
    // Done ahead of the guard, so the flag is dropped even when the finished level is not the
    // running bonus level.
    _user->ResetBonusLevelRestartFlag();
    // Levels are compared by pointer, so another object describing the same level does not count
    // as the running one.
    if (!levelInfo || levelInfo != _levelInfo || !LevelIsBonus()) return;
    // Sent while the progress still points at the level just won.
    _levelAnalytics->FinishLevelEvent();
    _user->IncrementBonusLevelProgress();
    _user->ResetBonusLevelAnalyticsData();
    _user->Checkpoint();
}

void BonusLevelManager::SkipBonusLevel(bool enterSkipState) {
    const auto& bonus = _user->BonusLevelData();
    PassBonusLevel(_levelInfo ? _levelInfo->Id() : bonus.UnfinishedLevelId());
    // The progress is already checkpointed when the state is entered, so the state finds the next
    // bonus level current. After Dispose the state machine is null and only the records change.
    if (enterSkipState && _stateMachine) _stateMachine->Enter<app::states::BonusLevelSkipState>();
    _user->ResetBonusLevelRestartFlag();
}

void BonusLevelManager::UpdateUnfinishedData() {
    _user->ResetBonusLevelRestartFlag();
    const auto& bonus = _user->BonusLevelData();
    // Passing the level clears its unfinished record, so the next menu load does not report it
    // again. No state is entered here, unlike in SkipBonusLevel.
    if (bonus.IsUnfinishedPlayDataExists()) PassBonusLevel(bonus.UnfinishedLevelId());
    // The saved failure is reported once, since its flag is reset right after sending.
    if (_user->BonusLevelData().FailedData().levelWasFailed) {
        _bonusLevelsAnalytics->SendSavedBonusLevelFailedLevel();
        _user->ResetBonusLevelFailedFlag();
    }
}

}  // namespace tessaline::features::daily_bonus
