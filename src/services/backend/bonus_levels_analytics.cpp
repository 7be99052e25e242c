/*
 * Builds the analytics events of bonus levels from the saved player state, the ads state and the
 * caller's arguments, and passes each to the analytics port as soon as it is filled. A failed
 * level takes two steps instead: SaveBonusLevelFailedFlag stores a snapshot in the user save while
 * the level is still loaded, and SendSavedBonusLevelFailedLevel later builds the event from it.
 * The second step therefore needs no loaded level, but it does need the first to have stored
 * something.
 */
#include "services/backend/bonus_levels_analytics.hpp"

#include "app/save/user.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::services::backend {

namespace an = app::ports::analytics;

BonusLevelsAnalytics::BonusLevelsAnalytics(std::shared_ptr<an::IAnalytics> analytics,
                                           std::shared_ptr<app::save::User> user,
                                           std::shared_ptr<levels::ILevelLoader> levelLoader,
                                           std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEventsProvider,
                                           std::shared_ptr<app::ports::events::IEventService> eventService,
                                           std::shared_ptr<app::ports::score::IScoreService> scoreService,
                                           std::shared_ptr<an::IAnalyticsByLevelTypeService> levelAnalytics)
    : _analytics(std::move(analytics)),
      _user(std::move(user)),
      _levelLoader(std::move(levelLoader)),
      _adsEventsProvider(std::move(adsEventsProvider)),
      _eventService(std::move(eventService)),
      _scoreService(std::move(scoreService)),
      _levelAnalytics(std::move(levelAnalytics)) {}

// The level number comes from the save while the themes come from the caller, so both must refer
// to the same bonus level when this is called.
void BonusLevelsAnalytics::SendBonusLevelProposalShow(const std::string& themes) {
    an::BonusShowPopupParams p;
    p.levelOrder = _user->BonusLevelData().GetLevelNumber();
    p.bonusLevelTheme = themes;
    p.adsRemoved = _adsEventsProvider->IsAdsRemoved();
    _analytics->g_bonus_show(p);
}

void BonusLevelsAnalytics::SendBonusLevelActionEvent(an::BonusOfferAction action, const std::string& themes) {
    an::BonusActionPopupParams p;
    p.levelOrder = _user->BonusLevelData().GetLevelNumber();
    p.bonusLevelTheme = themes;
    // Only Unlock is mapped by name; any other offer action is reported as Close, so a new enum
    // value would need its own branch here.
    p.action = action == an::BonusOfferAction::Unlock ? an::BonusActionPopupParams::Action::Unlock
                                                      : an::BonusActionPopupParams::Action::Close;
    p.adsRemoved = _adsEventsProvider->IsAdsRemoved();
    _analytics->g_bonus_action(p);
}

// Mixes two sources: number, id, boosters and mistakes are the caller's, while the time spent and
// the themes are read from the save. The save must still describe the skipped level, so call this
// before its bonus level data is reset or moved on.
void BonusLevelsAnalytics::SendSkipEvent(int levelNumber, const std::string& levelId, int boostersUsed,
                                         int mistakesDone) {
    const auto& bonus = _user->BonusLevelData();
    an::SkipLevelParams p;
    p.levelOrder = levelNumber;
    p.levelId = levelId;
    p.hintsUse = boostersUsed;
    // The event takes whole seconds; the cast drops any fraction, so 12.9 would be sent as 12.
    p.secCount = static_cast<int>(bonus.LastPlayedLevelTimeSpent());
    p.mistakes = mistakesDone;
    p.adsRemoved = _adsEventsProvider->IsAdsRemoved();
    p.dailyLevel = false;
    p.bonusLevel = true;
    p.bonusLevelTheme = bonus.UnfinishedLevelThemes();
    // Both counts are constants for bonus levels and are not read from the save.
    p.shuffleBoosterUse = 0;
    p.undoBoosterUse = 0;
    _analytics->g_skip_level(p);
}

void BonusLevelsAnalytics::SendTutorialEvent(int stepTimePassed) {
    an::TutorialStepParams p;
    p.placement = an::TutorialStepParams::TutorialStepPlacement::Level;
    // The bonus level tutorial is reported as a single step, so the order is always 1 and only the
    // time passed varies.
    p.stepOrder = 1;
    p.secCount = static_cast<float>(stepTimePassed);
    p.adsRemoved = _adsEventsProvider->IsAdsRemoved();
    p.type = an::TutorialStepParams::Type::BonusLevel;
    _analytics->g_tutorial_step(p);
}

// Must run while the failed level is still loaded, because its id, seed, categories and word count
// come from the loader. Without a level it logs a warning and stores nothing, and whatever was
// stored before stays as it is.
void BonusLevelsAnalytics::SaveBonusLevelFailedFlag() {
    const auto level = _levelLoader->LevelInfo();
    if (!level) {
        foundation::logging::LogWarning(foundation::logging::LogManager::GetLogger<BonusLevelsAnalytics>(),
                                        "A failed bonus level without a loaded level is not stored");
        return;
    }
    // The call takes a raw pointer; the local variable keeps the level alive during it.
    const auto [categories, wordsCount] = _levelAnalytics->GetAllCategoriesFromLevelForAnalytics(level.get());
    const auto& bonus = _user->BonusLevelData();
    // The counters are copied out of the running bonus level data now, so the later event doesn't
    // depend on what that data holds by then. The placement is fixed to NoLives, whatever led to
    // the call.
    _user->SetBonusLevelFailedFlag(bonus.GetLevelNumber(), level->Id(), level->SeedId(), level->IsGenerated(),
                                   bonus.BoostersUsed(), bonus.MistakesDone(), bonus.SecondChancesUsed(),
                                   app::save::Placement::NoLives, categories, wordsCount, bonus.UnfinishedLevelThemes(),
                                   bonus.BroomBoosterUsing());
}

// Neither checks that a failure is stored nor clears it afterwards: the caller decides when to
// send, and a second call sends the event again.
void BonusLevelsAnalytics::SendSavedBonusLevelFailedLevel() {
    const auto& bonus = _user->BonusLevelData();
    const auto& failed = bonus.FailedData();
    an::FailLevelParams p;
    p.levelOrder = failed.failedLevelNumber;
    p.levelId = failed.failedLevelId;
    p.seedId = failed.failedLevelSeedId;
    p.randomLevel = failed.failedLevelGenerated;
    p.hintsUse = failed.failedLevelHintsUsed;
    p.mistakes = failed.failedLevelMistakes;
    p.secondChance = failed.failedLevelSecondChances;
    p.placement = failed.failedLevelPlacement;
    p.wordsGroups = failed.failedLevelCategories;
    p.wordsCount = failed.failedLevelWordsCount;
    p.bonusLevelTheme = failed.failedLevelThemes;
    p.broomUse = failed.broomBoosterUsing;
    // From here on the values are not part of the snapshot but are read, or set as constants, at
    // the moment of sending. Time spent, ads state, active event and score therefore describe the
    // state at this call, which may come later than the failure.
    p.secCount = static_cast<int>(bonus.LastPlayedLevelTimeSpent());
    p.dailyLevel = false;
    p.shuffleBoosterUse = 0;
    p.bonusLevel = true;
    p.adsRemoved = _adsEventsProvider->IsAdsRemoved();
    p.regularEvent = _eventService->HasActiveEvents();
    p.regularEventName = _eventService->GetEventName();
    // The broom count the user holds now, unlike broomUse above, which was stored with the
    // failure.
    p.broomAmount = _user->GetBroomBoosterCount();
    p.pointsEarned = _scoreService->ScoreValue();
    p.comboMultiplier = _scoreService->ComboMultiplier();
    p.bestScore = _scoreService->ScoreData().AllTimeScore();
    _analytics->g_fail_level(p);
}

}  // namespace tessaline::services::backend
