#include "services/backend/bonus_levels_analytics.hpp"

#include "app/save/user.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::services::backend {

namespace an = app::ports::analytics;

namespace {
const char* Flag(bool value) { return value ? "True" : "False"; }
auto Log() { return foundation::logging::LogManager::GetLogger<BonusLevelsAnalytics>(); }
}  // namespace

BonusLevelsAnalytics::BonusLevelsAnalytics(std::shared_ptr<an::IAnalytics> analytics,
                                           std::shared_ptr<an::AnalyticsServiceWrapper> front,
                                           std::shared_ptr<app::save::User> user,
                                           std::shared_ptr<levels::ILevelLoader> levelLoader,
                                           std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEventsProvider,
                                           std::shared_ptr<app::ports::events::IEventService> eventService,
                                           std::shared_ptr<app::ports::score::IScoreService> scoreService)
    : _analytics(std::move(analytics)),
      _front(std::move(front)),
      _user(std::move(user)),
      _levelLoader(std::move(levelLoader)),
      _adsEventsProvider(std::move(adsEventsProvider)),
      _eventService(std::move(eventService)),
      _scoreService(std::move(scoreService)) {}

void BonusLevelsAnalytics::Send(const std::string& name, const nlohmann::ordered_json& parameters) {
    _front->SendEvent(name, parameters, an::AnalyticsType::Firebase | an::AnalyticsType::InHouse);
}

std::pair<std::string, int> BonusLevelsAnalytics::CategoriesOf(const levels::LevelInfo& level) {
    std::pair<std::string, int> out;
    for (const auto& group : level.WordGroups())
        for (const auto& category : group.Categories()) {
            out.first += "-" + category.name;
            out.second += static_cast<int>(category.Words().size());
        }
    return out;
}

void BonusLevelsAnalytics::SendBonusLevelProposalShow(const std::string& themes) {
    nlohmann::ordered_json p;
    p["level_order"] = std::to_string(_user->BonusLevelData().GetLevelNumber());
    p["bonus_level_theme"] = themes;
    p["ads_removed"] = Flag(_adsEventsProvider->IsAdsRemoved());
    Send("g_bonus_show", p);
}

void BonusLevelsAnalytics::SendBonusLevelActionEvent(an::BonusOfferAction action, const std::string& themes) {
    nlohmann::ordered_json p;
    p["level_order"] = std::to_string(_user->BonusLevelData().GetLevelNumber());
    p["bonus_level_theme"] = themes;
    p["action_done"] = action == an::BonusOfferAction::Unlock ? "Unlock" : "Close";
    p["ads_removed"] = Flag(_adsEventsProvider->IsAdsRemoved());
    Send("g_bonus_action", p);
}

void BonusLevelsAnalytics::SendSkipEvent(int levelNumber, const std::string& levelId, int boostersUsed,
                                         int mistakesDone) {
    const auto& bonus = _user->BonusLevelData();
    nlohmann::ordered_json p;
    p["level_order"] = std::to_string(levelNumber);
    p["level_id"] = levelId;
    p["hint_use"] = std::to_string(boostersUsed);
    p["sec_count"] = std::to_string(static_cast<int>(bonus.LastPlayedLevelTimeSpent()));
    p["mistakes_done"] = std::to_string(mistakesDone);
    p["ads_removed"] = Flag(_adsEventsProvider->IsAdsRemoved());
    p["daily_level"] = Flag(false);
    p["bonus_level"] = Flag(true);
    p["bonus_level_theme"] = bonus.UnfinishedLevelThemes();
    p["shuffle_use"] = "0";
    p["undo_use"] = "0";
    Send("g_skip_level", p);
}

void BonusLevelsAnalytics::SendTutorialEvent(int stepTimePassed) {
    an::TutorialStepParams params;
    params.placement = an::TutorialStepParams::TutorialStepPlacement::Level;
    params.stepOrder = 1;
    params.secCount = static_cast<float>(stepTimePassed);
    params.adsRemoved = _adsEventsProvider->IsAdsRemoved();
    params.type = an::TutorialStepParams::Type::BonusLevel;
    _analytics->g_tutorial_step(params);
}

void BonusLevelsAnalytics::SaveBonusLevelFailedFlag() {
    const auto level = _levelLoader->LevelInfo();
    if (!level) {
        foundation::logging::LogWarning(Log(), "A failed bonus level without a loaded level is not stored");
        return;
    }
    const auto [categories, wordsCount] = CategoriesOf(*level);
    const auto& bonus = _user->BonusLevelData();
    _user->SetBonusLevelFailedFlag(bonus.GetLevelNumber(), level->Id(), level->SeedId(), level->IsGenerated(),
                                   bonus.BoostersUsed(), bonus.MistakesDone(), bonus.SecondChancesUsed(),
                                   app::save::Placement::NoLives, categories, wordsCount, bonus.UnfinishedLevelThemes(),
                                   bonus.BroomBoosterUsing());
}

void BonusLevelsAnalytics::SendSavedBonusLevelFailedLevel() {
    const auto& bonus = _user->BonusLevelData();
    const auto& failed = bonus.FailedData();
    nlohmann::ordered_json p;
    p["level_order"] = std::to_string(failed.failedLevelNumber);
    p["level_id"] = failed.failedLevelId;
    p["pattern_id"] = std::to_string(failed.failedLevelSeedId);
    p["random_level"] = Flag(failed.failedLevelGenerated);
    p["hints_use"] = std::to_string(failed.failedLevelHintsUsed);
    p["sec_count"] = std::to_string(static_cast<int>(bonus.LastPlayedLevelTimeSpent()));
    p["mistakes_done"] = std::to_string(failed.failedLevelMistakes);
    p["second_chance"] = std::to_string(failed.failedLevelSecondChances);
    p["placement"] = failed.failedLevelPlacement == app::save::Placement::NoLives   ? "NoLives"
                     : failed.failedLevelPlacement == app::save::Placement::NoMoves ? "NoMoves"
                                                                                    : "Pause";
    p["ads_removed"] = Flag(_adsEventsProvider->IsAdsRemoved());
    p["words_groups"] = failed.failedLevelCategories;
    p["words_count"] = std::to_string(failed.failedLevelWordsCount);
    p["daily_level"] = Flag(false);
    p["shuffle_use"] = "0";
    p["bonus_level"] = Flag(true);
    p["bonus_level_theme"] = failed.failedLevelThemes;
    p["regular_event"] = Flag(_eventService->HasActiveEvents());
    p["regular_event_name"] = _eventService->GetEventName();
    p["broom_amount"] = _user->GetBroomBoosterCount();
    p["broom_use"] = failed.broomBoosterUsing;
    p["points_earned"] = _scoreService->ScoreValue();
    p["combo_multiplier"] = _scoreService->ComboMultiplier();
    p["best_score"] = _scoreService->ScoreData().AllTimeScore();
    Send("g_fail_level", p);
}

}  // namespace tessaline::services::backend
