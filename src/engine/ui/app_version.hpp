#pragma once
// Shows the application version on the text of its object: "v" followed by the version text, set once when
// the component comes to life. An object without a text is logged and left alone.
#include "engine/scene/component.hpp"

namespace tessaline::engine::ui {

class AppVersion : public scene::Component {
protected:
    void Awake() override;
};

}  // namespace tessaline::engine::ui
