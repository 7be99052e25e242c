#pragma once
// The popup order after a level and the play field's input gate. Served by the screens layer
// (screens/flow/popups_order_service).
#include "app/ports/flow/i_popup_order_service.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::flow {

class IPopupOrderService {
public:
    virtual ~IPopupOrderService() = default;
    // The like, rate-us and bonus-offer chain.
    virtual engine::tasks::Task<void> TryToShowPopups() = 0;
    // True when the play field may take pointer input: besides the gameplay screen (and the tutorial
    // screen) no popup and no screen that covers the field is shown; never while the no-more-moves screen
    // is shown.
    virtual bool CheckOnDialogsOpen() const = 0;
};

}  // namespace tessaline::app::ports::flow
