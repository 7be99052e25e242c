#pragma once
// The one pointer (mouse or first touch). Platform events or a script push raw events at any time during a
// frame; BeginFrame latches them: the snapshot says whether the pointer went down, is held, went up during
// the frame (a press and release in one frame report both), and the frame's events stay readable in order for
// routing. Positions are screen points: window pixels, origin bottom-left, y up. Main loop only.
#include <vector>

#include "engine/scene/math_types.hpp"

union SDL_Event;

namespace tessaline::engine::scene {
class Scene;
}

namespace tessaline::engine::input {

struct RawPointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind;
    scene::Vector2 position;
};

struct PointerSnapshot {
    scene::Vector2 position;
    scene::Vector2 delta;  // movement during the frame
    bool down = false;     // pressed during the frame
    bool held = false;     // pressed at the end of the frame
    bool up = false;       // released during the frame
};

class PointerInput {
public:
    // The pointer of a scene (created on first use).
    static PointerInput& For(scene::Scene& scene);

    void Push(RawPointerEvent e) { queued_.push_back(e); }
    void Press(scene::Vector2 p) { Push({RawPointerEvent::Kind::Down, p}); }
    void Move(scene::Vector2 p) { Push({RawPointerEvent::Kind::Move, p}); }
    void Release() { Push({RawPointerEvent::Kind::Up, lastQueuedPosition()}); }
    void Release(scene::Vector2 p) { Push({RawPointerEvent::Kind::Up, p}); }

    // Mouse left button, mouse motion and touch of the first finger; window y-down coordinates are flipped.
    // Returns true when the event was a pointer event.
    bool HandleSdlEvent(const SDL_Event& e, int windowWidth, int windowHeight);

    void BeginFrame();
    const PointerSnapshot& GetSnapshot() const { return snapshot_; }
    const std::vector<RawPointerEvent>& GetFrameEvents() const { return frame_; }
    bool IsHeld() const { return held_; }
    scene::Vector2 GetPosition() const { return position_; }

private:
    scene::Vector2 lastQueuedPosition() const { return queued_.empty() ? position_ : queued_.back().position; }
    std::vector<RawPointerEvent> queued_, frame_;
    PointerSnapshot snapshot_;
    scene::Vector2 position_;
    bool held_ = false;
    long long fingerId_ = -1;
};

// Scripted pointer for tests and headless runs: press at a point, move, release.
class ScriptedPointer {
public:
    explicit ScriptedPointer(PointerInput& input) : input_(&input) {}
    void Press(scene::Vector2 p) { input_->Press(p); }
    void Move(scene::Vector2 p) { input_->Move(p); }
    void Release() { input_->Release(); }
    void Release(scene::Vector2 p) { input_->Release(p); }

private:
    PointerInput* input_;
};

}  // namespace tessaline::engine::input
