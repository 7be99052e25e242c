/*
 * Runs a tween's clock, turns it into a loop number and a position for the derived class, and
 * fires the callbacks. Advance scales the delta, uses up the delay and hands the rest to
 * GotoElapsed, which Complete and a parent sequence also call. GotoElapsed walks through each loop
 * it crosses, and ApplyLoopPosition mirrors Yoyo loops before the virtual ApplyPosition. A
 * callback may kill the tween, so killed_ is tested again before work continues.
 */
#include "engine/tween/tween.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessaline::engine::tween {
namespace {
// Frame deltas are summed in double; this absorbs the rounding of float deltas at loop ends.
constexpr double kEpsilon = 1e-6;
}  // namespace

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    // Any negative count is stored as -1, and 0 becomes 1.
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return *this;
}

Tween& Tween::SetTimeScale(float scale) {
    timeScale_ = std::max(0.0f, scale);
    return *this;
}

Tween& Tween::SetUpdate(UpdateType type) {
    updateType_ = type;
    return *this;
}

Tween& Tween::SetLink(std::weak_ptr<const void> owner) {
    link_ = std::move(owner);
    // A weak_ptr that was never set also reads as expired, so this flag tells "no link" from
    // "owner gone".
    hasLink_ = true;
    return *this;
}

Tween& Tween::OnStart(Callback fn) {
    onStart_ = std::move(fn);
    return *this;
}
Tween& Tween::OnPlay(Callback fn) {
    onPlay_ = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(Callback fn) {
    onUpdate_ = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(Callback fn) {
    onStepComplete_ = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(Callback fn) {
    onComplete_ = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(Callback fn) {
    onKill_ = std::move(fn);
    return *this;
}

void Tween::Play() {
    if (killed_ || nested_ || playing_) return;
    playing_ = true;
    // Before the start nothing fires here, because GotoElapsed fires OnPlay when the tween starts.
    if (started_) Fire(onPlay_);
}

void Tween::Pause() {
    if (killed_ || nested_) return;
    playing_ = false;
}

void Tween::TogglePause() {
    if (playing_) {
        Pause();
    } else {
        Play();
    }
}

void Tween::Restart(bool includeDelay) {
    if (killed_ || nested_) return;
    // A tween that has not started has captured no start values to go back to.
    if (started_) ResetLoop();
    elapsed_ = 0.0;
    // Skipping the delay means marking it as already waited.
    delayElapsed_ = includeDelay ? 0.0 : delay_;
    complete_ = false;
    // Listeners added from now on wait for the next completion instead of running at once. Those
    // that already ran are gone from the list.
    listenersFired_ = false;
    const bool wasPlaying = playing_;
    playing_ = true;
    if (started_ && !wasPlaying) Fire(onPlay_);
}

void Tween::Complete() {
    if (killed_ || nested_ || complete_) return;
    delayElapsed_ = delay_;
    const double d = LoopDuration();
    if (loops_ >= 0 || d <= kEpsilon) {
        GotoElapsed(FullDuration());
    } else {
        // Infinite loops: to the end of the current loop.
        const int loop = static_cast<int>(std::floor(elapsed_ / d + kEpsilon));
        GotoElapsed((loop + 1 - 1e-9) * d);
        if (killed_) return;
        // The end of the loop is applied last; for an odd Yoyo loop that is position 0.
        ApplyLoopPosition(loop, d);
        elapsed_ = (loop + 1) * d;
    }
    if (killed_ || complete_) return;
    // Infinite loops never end on their own: finish here.
    complete_ = true;
    Fire(onComplete_);
    FireCompletionListeners();
    if (autoKill_) Kill();
}

void Tween::Kill(bool complete) {
    if (killed_ || nested_) return;
    if (complete && !complete_) {
        Complete();
        // With auto kill on, Complete() has already killed the tween, and OnKill must not fire
        // twice.
        if (killed_) return;
    }
    // The flags are set before the callbacks, so a Kill() from inside one returns at once.
    killed_ = true;
    playing_ = false;
    OnKilled();
    Fire(onKill_);
    FireCompletionListeners();
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return static_cast<float>(LoopDuration());
    return static_cast<float>(FullDuration());
}

int Tween::CompletedLoops() const {
    const double d = LoopDuration();
    if (d <= kEpsilon) return complete_ ? std::max(loops_, 1) : 0;
    // The small addition counts a loop whose end was missed only by rounding: 1.9999999 s of 1 s
    // loops gives 2.
    int n = static_cast<int>(std::floor(elapsed_ / d + kEpsilon));
    if (loops_ >= 0) n = std::min(n, loops_);
    return n;
}

void Tween::AddCompletionListener(Callback fn) {
    if (!fn) return;
    if (listenersFired_) {
        fn();
        return;
    }
    completionListeners_.push_back(std::move(fn));
}

void Tween::Advance(double deltaSeconds) {
    if (killed_ || nested_ || !playing_ || complete_) return;
    double dt = std::max(0.0, deltaSeconds) * timeScale_;
    if (delayElapsed_ < delay_) {
        delayElapsed_ += dt;
        if (delayElapsed_ < delay_ - kEpsilon) return;
        // Time left over from the delay goes into the first loop: with a delay of 0.5, 0.45
        // already waited and a step of 0.1, play begins at 0.05.
        dt = std::max(0.0, delayElapsed_ - delay_);
        delayElapsed_ = delay_;
    }
    GotoElapsed(elapsed_ + dt);
}

double Tween::FullDuration() const {
    // Infinity lets GotoElapsed clamp its target without a separate case for endless tweens.
    if (loops_ < 0) return std::numeric_limits<double>::infinity();
    return LoopDuration() * std::max(loops_, 1);
}

void Tween::ApplyLoopPosition(int loop, double local) {
    const double d = LoopDuration();
    local = std::clamp(local, 0.0, d);
    // With 2 s loops, 0.5 s into loop 1 becomes position 1.5.
    const bool backwards = loopType_ == LoopType::Yoyo && (loop % 2) == 1;
    ApplyPosition(backwards ? d - local : local);
}

void Tween::GotoElapsed(double target) {
    if (killed_) return;
    if (!started_) {
        // Set before Startup and the callbacks, so that a nested call into this method does not
        // start the tween a second time.
        started_ = true;
        Startup();
        Fire(onStart_);
        if (!nested_) Fire(onPlay_);
        if (killed_) return;
    }
    const double d = LoopDuration();
    const double full = FullDuration();
    target = std::clamp(target, 0.0, full);
    // A step that ends within kEpsilon of the end is the end: the end position is applied, so a callback placed
    // at the end of a sequence fires before it completes.
    if (loops_ >= 0 && target >= full - kEpsilon) target = full;

    // A loop without length cannot be divided by, so the end is applied at once and the tween
    // completes in one step, whatever its loop count.
    if (d <= kEpsilon) {
        elapsed_ = 0.0;
        ApplyPosition(d);
        Fire(onUpdate_);
        if (!complete_ && !killed_) {
            complete_ = true;
            Fire(onStepComplete_);
            Fire(onComplete_);
            FireCompletionListeners();
            if (!nested_ && autoKill_) Kill();
        }
        return;
    }

    const auto loopOf = [&](double e) {
        int loop = static_cast<int>(std::floor(e / d + kEpsilon));
        // The very end belongs to the last loop, not to one after it: three 1 s loops at 3.0 give
        // loop 2 with local time 1.
        if (loops_ >= 0) loop = std::clamp(loop, 0, std::max(loops_, 1) - 1);
        return std::max(loop, 0);
    };
    const int fromLoop = loopOf(elapsed_);
    const int toLoop = loopOf(target);
    // A long step still finishes each loop it crosses: from 0.8 to 2.3 with 1 s loops, loops 0 and
    // 1 reach their ends and fire OnStepComplete, then loop 2 is set to 0.3. Moving backwards
    // skips this part, so no step callbacks fire.
    for (int loop = fromLoop; loop < toLoop; ++loop) {
        ApplyLoopPosition(loop, d);
        Fire(onStepComplete_);
        if (killed_) return;
        // A Yoyo loop continues from where the last one ended and needs no reset.
        if (loopType_ == LoopType::Restart) ResetLoop();
    }
    elapsed_ = target;
    ApplyLoopPosition(toLoop, target - toLoop * d);
    Fire(onUpdate_);
    if (killed_) return;

    const bool atEnd = loops_ >= 0 && target >= full - kEpsilon;
    if (atEnd && !complete_) {
        complete_ = true;
        Fire(onStepComplete_);
        Fire(onComplete_);
        FireCompletionListeners();
        if (!nested_ && autoKill_) Kill();
    } else if (!atEnd) {
        // A sequence playing backwards pulls a finished child off its end, and clearing the flag
        // lets it complete again later.
        complete_ = false;
    }
}

// started_ and listenersFired_ stay set, so the child does not capture its start values again and
// its completion listeners run only once across the sequence's loops.
void Tween::RewindNested() {
    if (started_) ResetLoop();
    elapsed_ = 0.0;
    complete_ = false;
}

void Tween::FireCompletionListeners() {
    if (listenersFired_) return;
    listenersFired_ = true;
    // The list is moved out first, so a listener that restarts the tween and adds another does not
    // change the vector being walked.
    auto listeners = std::move(completionListeners_);
    completionListeners_.clear();
    for (auto& fn : listeners) fn();
}

}  // namespace tessaline::engine::tween
