/*
 * Collects the facts about a level from the user's save, the daily challenge source, the level
 * loader and the score and event services, and reports them through IAnalytics. FactsOf turns a
 * level type into one set of counters, and BeginLevelReport combines it with the loaded level's
 * identity for the start, finish, second-chance and rows-added events. The fail, shop and continue
 * reports fill their records themselves, because they can also run without a loaded level.
 * Finishing a level first adds the elapsed time to the save, so that the facts include it. The
 * start event is the one sent after a delay, and the shared _alive flag stops it once the service
 * is gone.
 */
#include "services/backend/analytics/analytics_by_level_type_service.hpp"

#include <stdexcept>

#include "app/save/user.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::services::backend::analytics {

namespace ports = app::ports::analytics;
using levels::LevelType;

namespace {

auto Log() { return foundation::logging::LogManager::GetLogger<AnalyticsByLevelTypeService>(); }

// A seed object wins over the plain id stored on the level; the fallback is used only when there
// is no such object.
int SeedOf(const levels::Seed* seed, int fallback) { return seed ? seed->SeedId() : fallback; }

}  // namespace

AnalyticsByLevelTypeService::AnalyticsByLevelTypeService(
    std::shared_ptr<ports::IDailyChallengeAnalyticsSource> daily, std::shared_ptr<ports::IAnalytics> analytics,
    std::shared_ptr<levels::ILevelLoader> levelLoader, std::shared_ptr<app::save::User> user,
    std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEventsProvider,
    std::shared_ptr<app::states::TickableManager> tickableManager,
    std::shared_ptr<app::ports::events::IEventService> eventService,
    std::shared_ptr<app::ports::score::IScoreService> scoreService)
    : _daily(std::move(daily)),
      _analytics(std::move(analytics)),
      _levelLoader(std::move(levelLoader)),
      _user(std::move(user)),
      _adsEventsProvider(std::move(adsEventsProvider)),
      _tickableManager(std::move(tickableManager)),
      _eventService(std::move(eventService)),
      _scoreService(std::move(scoreService)) {}

// A delayed start event may still be waiting. It holds its own reference to this flag, so it can
// see the false and end without touching the destroyed members.
AnalyticsByLevelTypeService::~AnalyticsByLevelTypeService() { *_alive = false; }

int AnalyticsByLevelTypeService::DailyLevelOrder(const platform::time::DateTime& date) {
    return _user->DailyChallengeData().GetLevelNumber(date);
}

// Drops the fraction, so 59.9 seconds are reported as 59. A date without saved data counts as
// zero.
int AnalyticsByLevelTypeService::DailySeconds(const platform::time::DateTime& date) {
    const auto* day = _user->DailyChallengeData().TryGetDayData(date);
    return day ? static_cast<int>(day->LastPlayedLevelTimeSpent()) : 0;
}

// Looks at the last save and not at a chosen date, unlike the two helpers above. Without a save
// the count is zero.
int AnalyticsByLevelTypeService::DailyShuffles() {
    const auto* last = _user->DailyChallengeData().GetLastSave();
    return last ? last->ShuffleUsed() : 0;
}

// The level may be null: the seed is then 0 and the other facts still come from the save. Each
// type reads its own part of the save, so the type passed in has to match the level being
// reported.
AnalyticsByLevelTypeService::LevelFacts AnalyticsByLevelTypeService::FactsOf(LevelType type,
                                                                             const levels::LevelInfo* level) {
    LevelFacts facts;
    switch (type) {
        case LevelType::Default: {
            facts.levelOrder = _user->LevelIndex();
            facts.seedId = level ? SeedOf(level->GetSeed(), level->SeedId()) : 0;
            // Without saved progress these four counters keep the initial values of LevelFacts,
            // while the order, brooms and time are still filled.
            if (auto progress = _user->LevelProgress()) {
                facts.hintsUsed = progress->BoostersUsed();
                facts.mistakes = progress->Mistakes();
                facts.secondChances = progress->SecondChances();
                facts.shufflesUsed = progress->ShuffleUsed();
            }
            facts.broomsUsed = _user->BroomBoosterUsing();
            facts.secondsSpent = static_cast<int>(_user->LastPlayedLevelTimeSpent());
            break;
        }
        case LevelType::DailyChallenge: {
            // The date is taken once and used for both the level order and the seconds, so the two
            // describe the same day.
            const auto date = _daily->SelectedChallengeDate();
            const auto data = _daily->AnalyticsData();
            facts.levelOrder = DailyLevelOrder(date);
            facts.seedId = level ? SeedOf(level->GetDailyChallengeSeed(), level->seedIdDaily) : 0;
            facts.hintsUsed = data.BoostersUsed;
            facts.mistakes = data.MistakesDone;
            facts.secondChances = data.SecondChances;
            facts.shufflesUsed = DailyShuffles();
            facts.broomsUsed = data.BroomBoosterUsing;
            facts.secondsSpent = DailySeconds(date);
            facts.dailyLevel = true;
            break;
        }
        case LevelType::BonusLevel: {
            const auto& bonus = _user->BonusLevelData();
            facts.levelOrder = bonus.GetLevelNumber();
            facts.seedId = level ? SeedOf(level->GetBonusLevelSeed(), level->seedIdBonusLevel) : 0;
            facts.hintsUsed = bonus.BoostersUsed();
            facts.mistakes = bonus.MistakesDone();
            facts.secondChances = bonus.SecondChancesUsed();
            // The bonus branch reads no shuffle count from the save, so bonus levels report zero.
            facts.shufflesUsed = 0;
            facts.broomsUsed = bonus.BroomBoosterUsing();
            facts.secondsSpent = static_cast<int>(bonus.LastPlayedLevelTimeSpent());
            facts.bonusLevel = true;
            facts.bonusLevelTheme = bonus.UnfinishedLevelThemes();
            break;
        }
        default:
            // A new level type needs a case above. Until then this throws, which the delayed start
            // event catches and logs, while the other reports let it through to their caller.
            throw std::out_of_range("Level type " + std::to_string(static_cast<int>(type)) + " is not implemented!");
    }
    return facts;
}

// Fills what does not depend on the level type. The checks run at compile time, so record types
// without these fields are accepted, but renaming such a field in a record drops it from the
// report without a build error. Testing regularEvent also stands for regularEventName.
template <class P>
void AnalyticsByLevelTypeService::FillCommon(P& p) {
    p.adsRemoved = _adsEventsProvider->IsAdsRemoved();
    if constexpr (requires { p.regularEvent; }) {
        p.regularEvent = _eventService->HasActiveEvents();
        p.regularEventName = _eventService->GetEventName();
    }
    if constexpr (requires { p.broomAmount; }) p.broomAmount = _user->GetBroomBoosterCount();
}

// Common start of the reports that need a loaded level. Without one it logs the warning, leaves
// the record untouched and returns nothing, and the caller must then not send. Otherwise it fills
// the shared fields and hands back the level with its facts, for the caller to add the rest.
template <class P>
std::optional<AnalyticsByLevelTypeService::LevelReport> AnalyticsByLevelTypeService::BeginLevelReport(
    P& p, std::string_view warning, const std::function<void(const levels::LevelInfo&)>& beforeFacts) {
    auto level = _levelLoader->LevelInfo();
    if (!level) {
        foundation::logging::LogWarning(Log(), warning);
        return std::nullopt;
    }
    // Has to run before FactsOf, since the hook may change the save that the facts are read from.
    if (beforeFacts) beforeFacts(*level);
    LevelReport report{level, FactsOf(level->levelType, level.get())};
    const auto& facts = report.facts;
    p.levelOrder = facts.levelOrder;
    p.levelId = level->Id();
    p.randomLevel = level->IsGenerated();
    if constexpr (requires { p.seedId; }) p.seedId = facts.seedId;
    // One check decides for three fields, so a record with dailyLevel must also have both bonus
    // fields.
    if constexpr (requires { p.dailyLevel; }) {
        p.dailyLevel = facts.dailyLevel;
        p.bonusLevel = facts.bonusLevel;
        p.bonusLevelTheme = facts.bonusLevelTheme;
    }
    FillCommon(p);
    return report;
}

// Joins the category names, each with a dash in front, and adds up their words: "Fruit" with 4
// words and "Birds" with 5 give "-Fruit-Birds" and 9. Without a level it uses the saved progress,
// and if that has no words either, the result is an empty text and 0.
std::pair<std::string, int> AnalyticsByLevelTypeService::GetAllCategoriesFromLevelForAnalytics(
    const levels::LevelInfo* levelInfo) {
    std::string text;
    int total = 0;
    if (levelInfo) {
        for (const auto& group : levelInfo->WordGroups()) {
            for (const auto& category : group.Categories()) {
                total += static_cast<int>(category.Words().size());
                text += "-" + category.Name();
            }
        }
    } else if (_user->HasLevelProgress()) {
        auto progress = _user->LevelProgress();
        if (progress && progress->WordsDataWithCategory()) {
            for (const auto& [name, words] : *progress->WordsDataWithCategory()) {
                total += static_cast<int>(words.size());
                text += "-" + name;
            }
        }
    }
    return {text, total};
}

// The placement follows the loaded level's type, or is Main when none is loaded; the level id then
// comes from saved progress, if there is any. The level order is the user's main level index in
// all these cases.
void AnalyticsByLevelTypeService::ShopShowEvent() {
    ports::ShopShowParams p;
    p.levelOrder = _user->LevelIndex();
    if (auto level = _levelLoader->LevelInfo()) {
        p.levelId = level->Id();
        p.placement = level->levelType == LevelType::DailyChallenge ? ports::ShopShowParams::Placement::DailyLevel
                      : level->levelType == LevelType::BonusLevel   ? ports::ShopShowParams::Placement::BonusLevel
                                                                    : ports::ShopShowParams::Placement::Level;
    } else {
        p.placement = ports::ShopShowParams::Placement::Main;
        auto progress = _user->HasLevelProgress() ? _user->LevelProgress() : nullptr;
        p.levelId = progress && progress->LevelId() ? *progress->LevelId() : std::string();
    }
    _analytics->g_shop_show(p);
}

void AnalyticsByLevelTypeService::SecondChanceShowEvent() {
    ports::SecondChanceShowParams p;
    if (!BeginLevelReport(p, "g_second_chance_show without a loaded level is not sent")) return;
    _analytics->g_second_chance_show(p);
}

void AnalyticsByLevelTypeService::SecondChanceActionEvent() {
    ports::SecondChanceActionParams p;
    if (!BeginLevelReport(p, "g_second_chance_action without a loaded level is not sent")) return;
    // The action is fixed, so this method reports that one outcome only. BeginLevelReport does not
    // set the field.
    p.action = ports::SecondChanceActionParams::Action::NoLives;
    _analytics->g_second_chance_action(p);
}

void AnalyticsByLevelTypeService::RowsAddedEvent() {
    ports::RowsAddedParams p;
    if (!BeginLevelReport(p, "g_rows_added without a loaded level is not sent")) return;
    _analytics->g_rows_added(p);
}

void AnalyticsByLevelTypeService::FinishLevelEvent() {
    ports::FinishLevelParams p;
    // The level's time so far is banked before its facts are taken.
    auto bankTime = [this](const levels::LevelInfo& level) {
        // Adds the running time to the saved time: 40.5 seconds saved and 20 elapsed give 60.5,
        // reported as 60. The sum is written back, so this report also changes the user's data.
        // Daily levels are left alone here, and their seconds come from the saved day.
        if (level.levelType == LevelType::Default) {
            _user->SetLastPlayedLevelTimeSpent(_user->LastPlayedLevelTimeSpent() + _tickableManager->GetElapsedTime());
        } else if (level.levelType == LevelType::BonusLevel) {
            auto& bonus = _user->BonusLevelData();
            bonus.SetLastPlayedLevelTimeSpent(bonus.LastPlayedLevelTimeSpent() + _tickableManager->GetElapsedTime());
        }
    };
    const auto report = BeginLevelReport(p, "g_finish_level without a loaded level is not sent", bankTime);
    if (!report) return;
    const auto& facts = report->facts;
    const auto [categories, wordsCount] = GetAllCategoriesFromLevelForAnalytics(report->level.get());
    p.hintsUse = facts.hintsUsed;
    p.secCount = facts.secondsSpent;
    p.mistakes = facts.mistakes;
    p.secondChance = facts.secondChances;
    p.wordsCount = wordsCount;
    p.wordsGroups = categories;
    p.shuffleBoosterUse = facts.shufflesUsed;
    p.broomUse = facts.broomsUsed;
    // The score figures are read from the score service at this moment, so the event has to be
    // sent before the score is reset.
    p.pointsEarned = _scoreService->ScoreValue();
    p.comboMultiplier = _scoreService->ComboMultiplier();
    p.bestScore = _scoreService->ScoreData().AllTimeScore();
    _analytics->g_finish_level(p);
}

// Returns without waiting for the event, which goes out after the delay.
void AnalyticsByLevelTypeService::StartLevelEvent(ports::StartLevelParams::Placement placement) {
    StartLevelEventAsync(placement).Forget();
}

engine::tasks::Task<void> AnalyticsByLevelTypeService::StartLevelEventAsync(
    ports::StartLevelParams::Placement placement) {
    // Copied before the wait, because reading _alive afterwards would go through a service that
    // may no longer exist.
    auto alive = _alive;
    co_await engine::tasks::Delay(StartLevelDelayMs);
    // Must stay the first step after the delay; everything below uses members.
    if (!*alive) co_return;
    // The task is started and forgotten, so no caller could receive an exception. It is logged
    // here instead.
    try {
        ports::StartLevelParams p;
        // The level is looked up after the delay, so the report describes what is loaded by then
        // and is dropped if nothing is.
        if (!BeginLevelReport(p, "g_start_level: no level is loaded any more; not sent")) co_return;
        p.placement = placement;
        _analytics->g_start_level(p);
    } catch (const std::exception& e) {
        foundation::logging::LogError(Log(), "g_start_level failed: {0}", e.what());
    }
}

// A loaded level decides the type, and currentLevelType counts only without one. A default level
// can then still be reported from saved progress, but a daily or bonus level is dropped with a
// warning.
void AnalyticsByLevelTypeService::FailLevelEvent(app::save::Placement placement, LevelType currentLevelType) {
    auto level = _levelLoader->LevelInfo();
    const auto [categories, wordsCount] = GetAllCategoriesFromLevelForAnalytics(level.get());
    const LevelType type = level ? level->levelType : currentLevelType;
    ports::FailLevelParams p;
    if (type != LevelType::Default && !level) {
        foundation::logging::LogWarning(Log(), "g_fail_level of a {0} level without a loaded level is not sent",
                                        levels::ToString(type));
        return;
    }
    const auto facts = FactsOf(type, level.get());
    if (level) {
        p.levelId = level->Id();
        p.randomLevel = level->IsGenerated();
        // Taken from the facts only with a level at hand. Without one the facts hold seed 0, so
        // the branch below uses the seed saved with the progress.
        p.seedId = facts.seedId;
    } else if (auto progress = _user->HasLevelProgress() ? _user->LevelProgress() : nullptr) {
        p.levelId = progress->LevelId().value_or(std::string());
        p.randomLevel = progress->IsGeneratedLevel();
        p.seedId = progress->SeedId();
    }
    p.levelOrder = facts.levelOrder;
    p.hintsUse = facts.hintsUsed;
    p.secCount = facts.secondsSpent;
    p.mistakes = facts.mistakes;
    p.secondChance = facts.secondChances;
    p.placement = placement;
    p.wordsCount = wordsCount;
    p.wordsGroups = categories;
    p.dailyLevel = facts.dailyLevel;
    p.shuffleBoosterUse = facts.shufflesUsed;
    p.bonusLevel = facts.bonusLevel;
    p.bonusLevelTheme = facts.bonusLevelTheme;
    p.broomUse = facts.broomsUsed;
    FillCommon(p);
    p.pointsEarned = _scoreService->ScoreValue();
    p.comboMultiplier = _scoreService->ComboMultiplier();
    p.bestScore = _scoreService->ScoreData().AllTimeScore();
    _analytics->g_fail_level(p);
}

// Works from the level and date kept in the info, not from the loader or the currently selected
// date, and so bypasses FactsOf. The counters still come from the current daily data. Without a
// level in the info, the id, seed and generated flag keep their initial values.
void AnalyticsByLevelTypeService::FailDailyLevelOnExit(const app::save::FailShowedInfo& info) {
    const auto [categories, wordsCount] = GetAllCategoriesFromLevelForAnalytics(info.LevelInfo.get());
    const auto data = _daily->AnalyticsData();
    ports::FailLevelParams p;
    p.levelOrder = DailyLevelOrder(info.DailySelectedChallengeDate);
    if (info.LevelInfo) {
        p.levelId = info.LevelInfo->Id();
        p.randomLevel = info.LevelInfo->IsGenerated();
        p.seedId = SeedOf(info.LevelInfo->GetDailyChallengeSeed(), info.LevelInfo->seedIdDaily);
    }
    p.placement = info.FailScreenPlacement;
    p.hintsUse = data.BoostersUsed;
    p.mistakes = data.MistakesDone;
    p.secondChance = data.SecondChances;
    p.broomUse = data.BroomBoosterUsing;
    p.shuffleBoosterUse = DailyShuffles();
    p.secCount = DailySeconds(info.DailySelectedChallengeDate);
    p.wordsCount = wordsCount;
    p.wordsGroups = categories;
    p.dailyLevel = true;
    FillCommon(p);
    p.pointsEarned = _scoreService->ScoreValue();
    p.comboMultiplier = _scoreService->ComboMultiplier();
    p.bestScore = _scoreService->ScoreData().AllTimeScore();
    _analytics->g_fail_level(p);
}

// The id is the caller's, while the word groups come from the loaded level or, without one, from
// saved progress. The word count is not part of this event and is discarded.
void AnalyticsByLevelTypeService::ContinueGame(const std::string& levelId) {
    auto level = _levelLoader->LevelInfo();
    ports::ContinueLevelParams p;
    p.levelOrder = _user->LevelIndex();
    p.levelId = levelId;
    p.wordsGroups = GetAllCategoriesFromLevelForAnalytics(level.get()).first;
    _analytics->g_continue_game(p);
}

}  // namespace tessaline::services::backend::analytics
