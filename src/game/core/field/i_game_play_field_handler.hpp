#pragma once
// The play field's handle, carried by GameplaySignal.OnGameFieldReady as the field's component.
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"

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

// The handle of the field a payload names (GameplaySignal.OnGameFieldReady); null when it is gone.
inline IGamePlayFieldHandler* FieldHandlerOf(const engine::scene::ObjectPtr<engine::scene::Component>& field) {
    return dynamic_cast<IGamePlayFieldHandler*>(field.Get());
}

}  // namespace tessaline::game
