/*
 * Turns SDL mouse and touch events into press, move and release events and sums them up once per
 * frame. HandleSdlEvent appends to queued_; BeginFrame takes the queue over as frame_ and replays
 * it on held_ and position_, which carry over between frames. An event pushed after BeginFrame
 * therefore shows up in the snapshot of the next one.
 */
#include "engine/input/pointer_input.hpp"

#include <SDL2/SDL_events.h>

#include "engine/scene/scene.hpp"

namespace tessaline::engine::input {

PointerInput& PointerInput::For(scene::Scene& scene) { return scene.Extension<PointerInput>(); }

void PointerInput::BeginFrame() {
    frame_ = std::move(queued_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before new events
    // arrive.
    queued_.clear();
    const scene::Vector2 start = position_;
    snapshot_ = {};
    for (const auto& e : frame_) {
        // A press while held (a lost release) counts as a new press; a release while up is ignored.
        if (e.kind == RawPointerEvent::Kind::Down) {
            snapshot_.down = true;
            held_ = true;
        } else if (e.kind == RawPointerEvent::Kind::Up) {
            if (held_) snapshot_.up = true;
            held_ = false;
        }
        position_ = e.position;
    }
    snapshot_.position = position_;
    // Net movement since the last frame's end, jumps included: a touch landing at x 300 after a
    // position of x 100 gives a delta of 200.
    snapshot_.delta = position_ - start;
    snapshot_.held = held_;
}

bool PointerInput::HandleSdlEvent(const SDL_Event& e, int windowWidth, int windowHeight) {
    const float h = static_cast<float>(windowHeight), w = static_cast<float>(windowWidth);
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports touches as mouse events under this id; letting them through would
            // queue one tap twice.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
            Push({e.type == SDL_MOUSEBUTTONDOWN ? RawPointerEvent::Kind::Down : RawPointerEvent::Kind::Up,
                  {static_cast<float>(e.button.x), h - static_cast<float>(e.button.y)}});
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            Push({RawPointerEvent::Kind::Move, {static_cast<float>(e.motion.x), h - static_cast<float>(e.motion.y)}});
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL finger coordinates are fractions of the window: y 0.25 in a window 800 high
            // becomes 800 - 200 = 600.
            const scene::Vector2 p{e.tfinger.x * w, h - e.tfinger.y * h};
            if (e.type == SDL_FINGERDOWN) {
                if (fingerId_ != -1) return true;  // only the first finger
                fingerId_ = static_cast<long long>(e.tfinger.fingerId);
                Push({RawPointerEvent::Kind::Down, p});
            } else if (static_cast<long long>(e.tfinger.fingerId) == fingerId_) {
                // Frees the slot, so the next finger to land becomes the pointer.
                if (e.type == SDL_FINGERUP) fingerId_ = -1;
                Push({e.type == SDL_FINGERUP ? RawPointerEvent::Kind::Up : RawPointerEvent::Kind::Move, p});
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace tessaline::engine::input
