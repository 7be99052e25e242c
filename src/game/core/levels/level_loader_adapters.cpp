/*
 * Answers the loader's questions about the player from the save and removes saved tiles that a
 * level can no longer use. Each method locks the weak pointer for the length of the call, so the
 * save cannot go away halfway through.
 */
#include "game/core/levels/level_loader_adapters.hpp"

#include "app/save/user.hpp"
#include "game/core/field/field_progress.hpp"

namespace tessaline::levels {

bool UserLevelLoaderAdapter::HasLevelProgress() const {
    auto user = _user.lock();
    return user && user->HasLevelProgress();
}

void UserLevelLoaderAdapter::SetUpAnimationPlayedState(bool value) {
    if (auto user = _user.lock()) user->SetUpAnimationPlayedState(value);
}

bool UserLevelLoaderAdapter::IsTutorialFinished() const {
    auto user = _user.lock();
    return user && user->IsTutorialFinished();
}

// Gives an id only when the progress has both tiles and a level id; the loader uses it to choose
// the one stored record it restores at start-up.
std::optional<std::string> UserLevelLoaderAdapter::LevelIdOfProgressWithTiles() const {
    // Only progress that belongs to the current default level is asked for, so no new progress is made here.
    auto user = _user.lock();
    if (!user || !user->HasLevelProgress()) return std::nullopt;
    auto progress = user->LevelProgress();
    if (!progress || !progress->WordsData() || !progress->LevelId()) return std::nullopt;
    return *progress->LevelId();
}

// Daily and default levels keep their tiles in different places and are checked separately; other
// level types are left alone.
void UserLevelLoaderAdapter::DiscardUnfitProgress(const LevelInfo& level) {
    auto user = _user.lock();
    if (!user) return;
    if (level.levelType == LevelType::DailyChallenge) {
        // The day record the field lays out from: dropped when its tiles are not this level's.
        auto* day = user->DailyChallengeData().GetLastSave();
        // With no saved tiles there is nothing to compare, and the day record stays as it is.
        if (!day || !day->WordsData() || day->WordsData()->empty()) return;
        const Seed* seed = level.GetDailyChallengeSeed();
        const auto layoutWords = seed ? seed->Words() : std::vector<std::string>{};
        if (!game::field::IsFinishedField(*day->WordsData()) &&
            game::field::SavedTilesFitLayout(*day->WordsData(), layoutWords))
            return;
        game::field::detail::LogProgressError("Saved tiles of the daily level " + level.Id() +
                                              " do not fit its layout or are a finished field; they are discarded");
        // Clearing changes the record in memory; the save call after it passes the change on to
        // storage.
        day->Clear();
        user->SaveDailyChallengeData();
        return;
    }
    if (level.levelType != LevelType::Default) return;
    // HasLevelProgress is asked before LevelProgress, so that the check does not itself create
    // progress.
    if (!user->IsTutorialFinished() || user->IsTutorialFromSettings() || !user->HasLevelProgress()) return;
    auto progress = user->LevelProgress();
    if (!progress || !progress->WordsData()) return;
    // The seed is looked up by the id saved with the progress, because the tiles must be compared
    // with the words they were laid out from.
    const Seed* seed = level.GetSeed(progress->SeedId());
    const auto layoutWords = seed ? seed->Words() : std::vector<std::string>{};
    const char* why = nullptr;
    // The finished test comes first, so a finished field is logged as such even if it would not
    // fit the layout either.
    if (game::field::IsFinishedField(*progress->WordsData()))
        why = "are a finished field (every tile out of play)";
    else if (!game::field::SavedTilesFitLayout(*progress->WordsData(), layoutWords))
        why = "do not fit its layout";
    if (!why) return;
    game::field::detail::LogProgressError("Saved tiles of level " + progress->LevelId().value_or("") + " " + why +
                                          "; the saved progress is discarded");
    user->ClearLevelProgress();
}

}  // namespace tessaline::levels
