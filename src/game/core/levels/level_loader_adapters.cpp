#include "game/core/levels/level_loader_adapters.hpp"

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

std::optional<std::string> UserLevelLoaderAdapter::LevelIdOfProgressWithTiles() const {
    // Only progress that belongs to the current default level is asked for, so no new progress is made here.
    auto user = _user.lock();
    if (!user || !user->HasLevelProgress()) return std::nullopt;
    auto progress = user->LevelProgress();
    if (!progress || !progress->WordsData() || !progress->LevelId()) return std::nullopt;
    return *progress->LevelId();
}

}  // namespace tessaline::levels
