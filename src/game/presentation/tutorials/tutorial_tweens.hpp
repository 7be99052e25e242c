#pragma once
// The tutorial's own tweens (the hand, the description panels) carry one id, so that a skip or the end of the
// tutorial stops those and leaves every other tween of the game alone. Main thread only.
#include "engine/tween/tween.hpp"
#include "engine/tween/tween_manager.hpp"

namespace tessaline::game::presentation {

struct TutorialTweens {
    static constexpr const char* kId = "tutorial";

    // Marks a tween as the tutorial's; returns it for chaining.
    static engine::tween::Tween& Own(engine::tween::Tween& tween) { return tween.SetId(kId); }
    // Completes (when asked) and kills the tutorial's tweens.
    static void Kill(bool complete) { engine::tween::TweenManager::Current().Kill(kId, complete); }
    static void Pause() { engine::tween::TweenManager::Current().Pause(kId); }
};

}  // namespace tessaline::game::presentation
