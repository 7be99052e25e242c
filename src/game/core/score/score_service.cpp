/*
 * Follows a level through its signals: loading remembers the level type and resets running values,
 * correct chains raise the stored best multiplier, and completion compares the level's score with
 * the stored records. The remembered type selects between the default-level values and those
 * shared by the other types, so the load has to come before the chains and the completion it
 * applies to. The running score is not added up here; ScoreValue reads it from the user's score
 * data. Period queries pair a stored score with the flag raised at completion.
 */
#include "game/core/score/score_service.hpp"

#include "app/config/config_providers.hpp"

namespace tessaline::game::score {

using app::ports::score::ScoreViewData;

using app::signals::GameplaySignal;
using levels::LevelType;

ScoreService::ScoreService(std::shared_ptr<app::save::User> user, std::shared_ptr<engine::signals::SignalBus> signalBus,
                           std::shared_ptr<app::content::ComboSettings> comboSettings,
                           std::shared_ptr<app::config::ScoreAndComboConfigProvider> config,
                           std::shared_ptr<platform::time::IClock> clock)
    : _user(std::move(user)),
      _signalBus(std::move(signalBus)),
      _comboSettings(std::move(comboSettings)),
      _config(std::move(config)),
      _clock(std::move(clock)) {}

// Ends the subscriptions while the object their handlers point to still exists.
ScoreService::~ScoreService() { Dispose(); }

void ScoreService::Initialize() {
    // Without this, calling Initialize again would depend on how assignment treats the old
    // subscriptions.
    Dispose();
    _onCompleted = _signalBus->Subscribe<GameplaySignal::LevelCompleted>([this] { OnLevelCompleted(); });
    _onLoaded = _signalBus->Subscribe<GameplaySignal::LevelLoaded>(
        [this](const GameplaySignal::LevelLoaded& s) { OnLevelLoaded(s); });
    _onIncorrect = _signalBus->Subscribe<GameplaySignal::IncorrectWordSelected>([this] { OnIncorrectWordSelected(); });
    _onAllCorrect = _signalBus->Subscribe<GameplaySignal::AllCorrectWordsSelected>(
        [this](const GameplaySignal::AllCorrectWordsSelected& s) { OnAllCorrectWordsSelected(s); });
}

void ScoreService::Dispose() {
    _onCompleted.Unsubscribe();
    _onLoaded.Unsubscribe();
    _onIncorrect.Unsubscribe();
    _onAllCorrect.Unsubscribe();
}

// A tutorial started from the settings counts as active even when the tutorial was finished
// before.
bool ScoreService::TutorialActive() const { return !_user->IsTutorialFinished() || _user->IsTutorialFromSettings(); }

int ScoreService::ScoreValue() {
    auto& data = _user->ScoreData();
    // Until the first load outside the tutorial the type is Default, so the level score is read.
    return _levelType != LevelType::Default ? data.CurrentBonusDailyScore() : data.CurrentLevelScore();
}

int ScoreService::ComboMultiplier() {
    auto& data = _user->ScoreData();
    return _levelType != LevelType::Default ? data.ComboBonusDailyMultiplier() : data.ComboMultiplier();
}

ScoreViewData ScoreService::TodayScore() {
    const auto* entry = _user->ScoreData().GetTodayScore(_clock->Today());
    return {_todayNewState, entry ? entry->score : 0};
}

namespace {
// Gives the first entry whose bounds include today, both ends counted, or null. Bounds made by the
// score rules lie at 00:00, so today must carry no time of day: 10:00 on the last day would fall
// past FinishDateTime. The pointer refers into the list and is good only while the list is
// unchanged.
const app::save::PeriodData* Covering(const std::vector<app::save::PeriodData>& list,
                                      const platform::time::DateTime& today) {
    for (const auto& e : list)
        if (e.StartDateTime <= today && today <= e.FinishDateTime) return &e;
    return nullptr;
}
}  // namespace

ScoreViewData ScoreService::WeeklyScore() {
    const auto* entry = Covering(_user->ScoreData().WeeklyScore(), _clock->Today());
    return {_weeklyNewState, entry ? entry->score : 0};
}

ScoreViewData ScoreService::MonthlyScore() {
    const auto* entry = Covering(_user->ScoreData().MonthlyScore(), _clock->Today());
    return {_monthlyNewState, entry ? entry->score : 0};
}

ScoreViewData ScoreService::AllTimeScore() { return {_allTimeNewState, _user->ScoreData().AllTimeScore()}; }

void ScoreService::OnLevelLoaded(const GameplaySignal::LevelLoaded& signal) {
    // A tutorial load leaves the flags, the stored values and the remembered level type as they
    // were.
    if (TutorialActive()) return;
    _todayNewState = _weeklyNewState = _monthlyNewState = _allTimeNewState = false;
    _comboMultiplayer = 0;
    // A signal without level information is treated as a default level.
    _levelType = signal.LevelInfo ? signal.LevelInfo->levelType : LevelType::Default;
    if (_levelType == LevelType::Default) {
        // Saved word data marks a level being continued. Its running score and best multiplier are
        // kept, so a level left at 120 points goes on from 120, while a fresh one starts at 0.
        const bool resumed = _user->HasLevelProgress() && _user->LevelProgress()->WordsData().has_value();
        if (!resumed) {
            _user->SetupCurrentLevelScore(0);
            _user->SetupComboMultiplier(0);
        }
    } else if (_levelType == LevelType::DailyChallenge || _levelType == LevelType::BonusLevel) {
        // These levels have no resume check: each load starts their score at 0.
        _user->SetupCurrentBonusDailyScore(0);
    }
    // Runs for every level type, default ones included.
    _user->SetupComboBonusDailyMultiplier(0);
}

void ScoreService::OnAllCorrectWordsSelected(const GameplaySignal::AllCorrectWordsSelected& signal) {
    // With scoring off the stored best multiplier stays untouched.
    if (!_config->GetConfigInstance().Enable()) return;
    _comboMultiplayer = _comboSettings->GetComboMultiplayer(static_cast<int>(signal.WordPresenters.size()));
    auto& data = _user->ScoreData();
    // The stored best only ever rises.
    if (_levelType != LevelType::Default) {
        if (data.ComboBonusDailyMultiplier() < _comboMultiplayer)
            _user->SetupComboBonusDailyMultiplier(_comboMultiplayer);
    } else {
        if (data.ComboMultiplier() < _comboMultiplayer) _user->SetupComboMultiplier(_comboMultiplayer);
    }
    // The best is already stored by now, so nothing carries over to the next chain.
    _comboMultiplayer = 0;
}

void ScoreService::OnLevelCompleted() {
    // Score and date are read once, so all four records are judged by the same values even if
    // midnight passes meanwhile.
    const int s = ScoreValue();
    const auto today = _clock->Today();
    auto& data = _user->ScoreData();

    // The first completion of a day sets a record even with a score of 0; after that only a
    // strictly higher score does, so equalling 120 with 120 raises no flag.
    if (const auto* entry = data.GetTodayScore(today)) {
        if (entry->score < s) {
            _user->UpdateTodayScore(today, s);
            _todayNewState = true;
        }
    } else {
        _user->SetupNewTodayScore(today, s);
        _todayNewState = true;
    }

    // These bounds serve only a new entry; an entry that already covers today is updated under its
    // own stored start date.
    const auto week = GetWeekRange(today);
    if (const auto* entry = Covering(data.WeeklyScore(), today)) {
        if (entry->score < s) {
            _user->UpdateWeeklyScore(entry->StartDateTime, s);
            _weeklyNewState = true;
        }
    } else {
        _user->SetupNewWeeklyScore(week.StartDateTime, week.FinishDateTime, s);
        _weeklyNewState = true;
    }

    const auto month = GetMonthRange(today);
    if (const auto* entry = Covering(data.MonthlyScore(), today)) {
        if (entry->score < s) {
            _user->UpdateMonthlyScore(entry->StartDateTime, s);
            _monthlyNewState = true;
        }
    } else {
        _user->SetupNewMonthlyScore(month.StartDateTime, month.FinishDateTime, s);
        _monthlyNewState = true;
    }

    // A single value without dates, so there is no first-entry case: a score of 0 never raises
    // this flag over a stored 0.
    if (data.AllTimeScore() < s) {
        _user->UpdateAllTimeScore(s);
        _allTimeNewState = true;
    }
}

}  // namespace tessaline::game::score
