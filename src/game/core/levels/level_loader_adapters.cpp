#include "game/core/levels/level_loader_adapters.hpp"

namespace tessaline::levels {

std::optional<std::string> UserLevelLoaderAdapter::LevelIdOfProgressWithTiles() const {
    // Only progress that belongs to the current default level is asked for, so no new progress is made here.
    if (!_user->HasLevelProgress()) return std::nullopt;
    auto progress = _user->LevelProgress();
    if (!progress || !progress->WordsData() || !progress->LevelId()) return std::nullopt;
    return *progress->LevelId();
}

}  // namespace tessaline::levels
