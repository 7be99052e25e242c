#pragma once
// The version label: "v" followed by the application's version text, set when the object is created. Needs a
// Text on its object.
#include <string>

#include "engine/scene/component.hpp"

namespace tessaline::game::views {

class AppVersion : public engine::scene::Component {
public:
    // The application's version text (TESSALINE_VERSION when the build defines it).
    static std::string ApplicationVersion();

protected:
    void Awake() override;
};

}  // namespace tessaline::game::views
