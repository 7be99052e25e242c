/*
 * Reads the daily state from the last daily save, and stores shuffled tiles through the field
 * progress, which shares the same player save.
 */
#include "game/core/field/user_field_save.hpp"

#include "game/core/field/lives.hpp"
#include "game/core/levels/level_loader.hpp"

namespace tessaline::game::field {

// The progress is built from the member _user, as the parameter has been moved from by then; this
// needs _user declared before _progress.
UserFieldSave::UserFieldSave(std::shared_ptr<app::save::User> user,
                             std::shared_ptr<app::save::ILevelLoaderState> levelState, std::shared_ptr<Lifes> lifes,
                             std::shared_ptr<levels::ILevelLoader> levelLoader)
    : _user(std::move(user)),
      _lifes(std::move(lifes)),
      _levelLoader(std::move(levelLoader)),
      _progress(_user, std::move(levelState), {}) {}

// Empty both without a daily save and when that save has no words.
std::optional<std::vector<app::save::WordInfo>> UserFieldSave::DailySavedWords() const {
    auto* day = _user->DailyChallengeData().GetLastSave();
    return day ? day->WordsData() : std::nullopt;
}

int UserFieldSave::DailyPluses() const {
    auto* day = _user->DailyChallengeData().GetLastSave();
    return day ? day->Pluses() : 0;
}

void UserFieldSave::SaveShuffledTiles(const std::vector<Presenter*>& tiles) {
    if (auto p = _user->LevelProgress()) p->SetLives(_lifes->Count().Value());
    _progress.SaveLevelProgress(tiles);
}

bool UserFieldSave::ReloadLevel() {
    _levelLoader->UnloadLevel();
    // The index is read only after unloading.
    _levelLoader->LoadLevel(_user->LevelIndex());
    return true;
}

}  // namespace tessaline::game::field
