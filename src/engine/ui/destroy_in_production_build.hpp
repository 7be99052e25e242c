#pragma once
// Marks an object that only debug builds on phones keep: a release build on Android or iOS destroys the whole
// object when the component starts. The desktop build is neither platform, so the object always stays.
#include "engine/scene/component.hpp"

namespace tessaline::engine::ui {

class DestroyInProductionBuild : public scene::Component {
public:
    // Whether this build removes the marked objects (a release build for a phone platform).
    static constexpr bool kRemovesObjects = false;

protected:
    void Start() override;
};

}  // namespace tessaline::engine::ui
