#pragma once
// The play field's handle, carried by GameplaySignal.OnGameFieldReady.
#include <vector>

namespace tessaline::game {

class Row;

class IGamePlayFieldHandler {
public:
    virtual ~IGamePlayFieldHandler() = default;
    // Every row created for the level, in creation order.
    virtual const std::vector<Row*>& CreatedRowsWithWordPresenter() const = 0;
    // Blocks (true) or unblocks pointer input on the field.
    virtual void BlockInteractions(bool on) = 0;
};

}  // namespace tessaline::game
