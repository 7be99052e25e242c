#pragma once
// Base of tweeners and sequences: timing (delay, loops, time scale), play state and callbacks.
// Tweens live on the main loop; a TweenManager advances every top-level tween once per frame. A tween nested
// in a sequence is driven by the sequence only: its own Play/Pause/Restart/Complete/Kill calls are ignored.
// Time: delay is waited once, before the first loop; timeScale multiplies the delta the tween receives.
// Callback order on a frame that completes a tween: OnUpdate, OnStepComplete, OnComplete, then (auto kill)
// OnKill.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/ease.hpp"
#include "engine/tween/lifetime_token.hpp"

namespace tessaline::engine::tween {

enum class LoopType { Restart, Yoyo };
// Scaled: driven by Time.deltaTime; Unscaled: by the unscaled delta (runs while the game's time scale is 0).
enum class UpdateType { Scaled, Unscaled };

class Sequence;
class TweenManager;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;

    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // --- settings (before the tween starts, except time scale and callbacks) ---
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops: -1 for infinite; 0 and 1 mean one pass.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Off: a completed tween stays alive (reusable with Restart) until killed.
    Tween& SetAutoKill(bool autoKill);
    Tween& SetTimeScale(float scale);
    Tween& SetUpdate(UpdateType type);
    // Kills the tween (without completing it) at the first update after the owner has died.
    Tween& SetLink(std::weak_ptr<const void> owner);
    Tween& SetLink(const LifetimeToken& owner) { return SetLink(owner.Handle()); }
    // A group name the manager can pause, play, complete or kill together (empty: no group).
    Tween& SetId(std::string id) {
        id_ = std::move(id);
        return *this;
    }
    const std::string& Id() const { return id_; }

    // Each callback slot holds one function; setting it again replaces it.
    Tween& OnStart(Callback fn);         // once, when the tween first starts (after its delay)
    Tween& OnPlay(Callback fn);          // at every Play() from a paused state
    Tween& OnUpdate(Callback fn);        // after every applied step
    Tween& OnStepComplete(Callback fn);  // at the end of every loop
    Tween& OnComplete(Callback fn);      // when the last loop ends (or Complete())
    Tween& OnKill(Callback fn);          // when killed, by call, auto kill or owner death

    // --- control ---
    void Play();
    void Pause();
    void TogglePause();
    // Back to the start values and playing again; with includeDelay the delay is waited again.
    void Restart(bool includeDelay = true);
    // Jumps to the end (of the current loop for infinite loops) and completes.
    void Complete();
    // Stops for good; with complete = true the tween first jumps to its end and completes.
    void Kill(bool complete = false);

    // --- state ---
    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return playing_ && !killed_ && !complete_; }
    bool IsComplete() const { return complete_; }
    bool IsNested() const { return nested_; }
    bool HasStarted() const { return started_; }
    float Delay() const { return delay_; }
    int Loops() const { return loops_; }
    float TimeScale() const { return timeScale_; }
    UpdateType GetUpdateType() const { return updateType_; }
    Ease GetEase() const { return ease_; }
    // One loop's length, or all loops (infinite loops give +inf); delay excluded.
    float Duration(bool includeLoops = true) const;
    // Time played since the delay ended, all loops included.
    float Elapsed() const { return static_cast<float>(elapsed_); }
    int CompletedLoops() const;

    // Runs once when the tween completes or is killed, whichever comes first; independent of OnComplete.
    // Added after that point, it runs at once.
    void AddCompletionListener(Callback fn);

    // Top-level step; called by the manager with the delta matching this tween's update type.
    void Advance(double deltaSeconds);
    // True when the linked owner is gone.
    bool LinkExpired() const { return hasLink_ && link_.expired(); }

protected:
    Tween() = default;

    virtual double LoopDuration() const = 0;
    // First start: tweeners capture their start values here.
    virtual void Startup() {}
    // Applies a position within one loop, already mirrored for yoyo (0 = loop start, LoopDuration() = loop end).
    virtual void ApplyPosition(double position) = 0;
    // Called before a restart loop begins again and on Restart(): back to the loop's initial state.
    virtual void ResetLoop() {}
    virtual void OnKilled() {}

    // Moves to `target` seconds of play (delay excluded), firing callbacks; used by sequences for children.
    void GotoElapsed(double target);
    // Rewinds a nested tween for its sequence's new loop (start values kept, callbacks not fired).
    void RewindNested();
    double FullDuration() const;

    Ease ease_ = kDefaultEase;

private:
    friend class Sequence;
    friend class TweenManager;

    void ApplyLoopPosition(int loop, double local);
    void FireCompletionListeners();
    static void Fire(const Callback& fn) {
        if (fn) fn();
    }

    float delay_ = 0.0f;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    float timeScale_ = 1.0f;
    UpdateType updateType_ = UpdateType::Scaled;
    bool autoKill_ = true;
    bool hasLink_ = false;
    std::weak_ptr<const void> link_;
    std::string id_;

    bool playing_ = true;
    bool started_ = false;
    bool complete_ = false;
    bool killed_ = false;
    bool nested_ = false;
    bool listenersFired_ = false;
    double delayElapsed_ = 0.0;
    double elapsed_ = 0.0;

    Callback onStart_, onPlay_, onUpdate_, onStepComplete_, onComplete_, onKill_;
    std::vector<Callback> completionListeners_;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace tessaline::engine::tween
