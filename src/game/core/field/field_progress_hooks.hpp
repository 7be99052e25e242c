#pragma once
// Connects the field progress to the play field manager: the manager's restore hook lays the saved tile
// states onto its tiles, taking disabled tiles out of play and giving group badges their category's word
// count.
#include <functional>

#include "game/core/field/field_progress.hpp"
#include "game/core/field/game_play_field_manager.hpp"

namespace tessaline::game::field {

// manager: the field the context is for (asked at each restore; null restores nothing). hasActiveEvents:
// whether a seasonal event runs (empty: none), so that stale event marks are dropped.
void ConnectFieldProgress(FieldManagerContext& context, std::function<GamePlayFieldManager*()> manager,
                          std::function<bool()> hasActiveEvents);

// The tile source of a FieldProgress over that field: its tiles in field order.
FieldProgress::TileSource FieldTiles(std::function<GamePlayFieldManager*()> manager);

}  // namespace tessaline::game::field
