/*
 * Holds the parts of field progress that do not depend on the tile type: its log output and the
 * two checks the class template runs on a tile list before storing or restoring it.
 */
#include "game/core/field/field_progress.hpp"

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::game::field {

namespace detail {
void LogProgressDebug(const std::string& text) {
    foundation::logging::LogDebug(foundation::logging::LogManager::GetLogger("FieldProgress"), text);
}
void LogProgressError(const std::string& text) {
    foundation::logging::LogError(foundation::logging::LogManager::GetLogger("FieldProgress"), text);
}
}  // namespace detail

// Order is not compared, so a list saved after a shuffle still fits: B, A passes against A, B.
bool SavedTilesFitLayout(const std::vector<app::save::WordInfo>& saved, const std::vector<std::string>& layoutWords) {
    // Entry i is later laid onto tile i, so a shorter list would leave the last tiles without a
    // state.
    if (saved.size() != layoutWords.size()) return false;
    const std::unordered_set<std::string> known(layoutWords.begin(), layoutWords.end());
    return std::all_of(saved.begin(), saved.end(), [&](const app::save::WordInfo& e) { return known.count(e.Word); });
}

bool IsFinishedField(const std::vector<app::save::WordInfo>& tiles) {
    // all_of is true for an empty range; without the first test a list with no tiles would count
    // as finished.
    return !tiles.empty() &&
           std::all_of(tiles.begin(), tiles.end(), [](const app::save::WordInfo& e) { return e.IsDisabled; });
}

}  // namespace tessaline::game::field

namespace tessaline::game::field {
// The word tiles' form, built once here.
template class BasicFieldProgress<game::Presenter>;
}  // namespace tessaline::game::field
