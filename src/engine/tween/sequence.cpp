/*
 * Builds a timeline sorted by start time and plays it by turning the sequence's position into a
 * position for each child. The adding methods take over a tween through Adopt, work out its start,
 * extend duration_ and store it with AddItem. While playing, the stepping code in Tween calls
 * ApplyPosition, which compares the new position with lastPosition_ to choose the direction and
 * the callbacks to fire, and moves children with GotoElapsed.
 */
#include "engine/tween/sequence.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace tessaline::engine::tween {

bool Sequence::Adopt(const TweenPtr& tween) {
    if (!tween) {
        spdlog::warn("Sequence: a null tween was not added");
        return false;
    }
    if (started_ || killed_) {
        spdlog::warn("Sequence: children can only be added before the sequence starts");
        return false;
    }
    if (tween.get() == this || tween->nested_ || tween->started_ || tween->killed_) {
        spdlog::warn("Sequence: the tween is already started, nested or killed and was not added");
        return false;
    }
    // An endless child would make duration_ infinite, and whatever is appended after it would
    // never be reached.
    if (tween->loops_ < 0) {
        spdlog::warn("Sequence: an infinitely looping child is played once");
        tween->loops_ = 1;
    }
    tween->nested_ = true;
    // A child paused earlier would otherwise report itself as not playing for good, since Play()
    // does nothing once it is nested.
    tween->playing_ = true;
    return true;
}

double Sequence::Span(const Tween& tween) { return tween.delay_ + tween.FullDuration(); }

// upper_bound places the item after others with the same start, which keeps insertion order among
// equals.
void Sequence::AddItem(Item item) {
    const auto at = std::upper_bound(items_.begin(), items_.end(), item.start,
                                     [](double start, const Item& other) { return start < other.start; });
    items_.insert(at, std::move(item));
}

Sequence& Sequence::Append(TweenPtr tween) {
    if (!Adopt(tween)) return *this;
    const double start = duration_;
    lastStart_ = start;
    // The tween must be read here, before the move below empties the pointer. A child with delay
    // 0.5 and three loops of 2 s extends the end by 6.5 s.
    duration_ = std::max(duration_, start + Span(*tween));
    AddItem({start, std::move(tween), {}});
    return *this;
}

Sequence& Sequence::Join(TweenPtr tween) {
    if (!Adopt(tween)) return *this;
    // Insert and AppendInterval leave lastStart_ alone, so a Join after them still lines up with
    // the last appended tween.
    const double start = lastStart_;
    duration_ = std::max(duration_, start + Span(*tween));
    AddItem({start, std::move(tween), {}});
    return *this;
}

Sequence& Sequence::Insert(float atPosition, TweenPtr tween) {
    if (!Adopt(tween)) return *this;
    const double start = std::max(0.0f, atPosition);
    duration_ = std::max(duration_, start + Span(*tween));
    AddItem({start, std::move(tween), {}});
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (started_) return *this;
    duration_ += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (started_) return *this;
    const double shift = std::max(0.0f, seconds);
    // An equal shift for every item keeps the list sorted.
    for (auto& item : items_) item.start += shift;
    duration_ += shift;
    lastStart_ += shift;
    return *this;
}

Sequence& Sequence::AppendCallback(Callback fn) {
    if (started_ || !fn) return *this;
    AddItem({duration_, {}, std::move(fn)});
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, Callback fn) {
    if (started_ || !fn) return *this;
    const double at = std::max(0.0f, atPosition);
    // A callback placed past the end lengthens the sequence; otherwise the position would never
    // reach it.
    duration_ = std::max(duration_, at);
    AddItem({at, {}, std::move(fn)});
    return *this;
}

// Callbacks fire for times after the previous position up to and including the new one, so
// stepping 1.0 to 1.5 fires one at 1.5 but not one at 1.0, which had its turn in the step before.
// The initial -1 lets a callback at 0 fire.
void Sequence::ApplyPosition(double position) {
    const double previous = lastPosition_;
    lastPosition_ = position;
    if (position >= previous) {
        for (std::size_t i = 0; i < items_.size() && !killed_; ++i) {
            const Item item = items_[i];
            if (item.callback) {
                if (previous < item.start && item.start <= position) item.callback();
                continue;
            }
            Tween& child = *item.tween;
            const double local = position - item.start - child.delay_;
            // A child whose delay is not over stays unstarted, so it captures its start values
            // only when its turn comes.
            if (local < 0.0) continue;
            const double target = std::min(local, child.FullDuration());
            // The started_ test lets a child begin at position 0, where elapsed_ already equals
            // the target. Finished children are skipped, so their OnUpdate stops.
            if (!child.started_ || child.elapsed_ != target) child.GotoElapsed(target);
        }
    } else {
        // Going backwards, later items are undone first, so where children overlap on one value
        // the earliest has the last word.
        for (std::size_t i = items_.size(); i-- > 0 && !killed_;) {
            const Item item = items_[i];
            if (item.callback) {
                if (position <= item.start && item.start < previous) item.callback();
                continue;
            }
            Tween& child = *item.tween;
            if (!child.started_) continue;
            const double target = std::clamp(position - item.start - child.delay_, 0.0, child.FullDuration());
            if (child.elapsed_ != target) child.GotoElapsed(target);
        }
    }
}

void Sequence::ResetLoop() {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (it->tween) it->tween->RewindNested();
    }
    // Makes callbacks at time 0 fire again in the new loop.
    lastPosition_ = -1.0;
}

void Sequence::OnKilled() {
    for (auto& item : items_) {
        if (!item.tween || item.tween->killed_) continue;
        Tween& child = *item.tween;
        // Kill() ignores nested tweens, so its steps are repeated here for each child. The flags
        // are set before any callback can look at them.
        child.killed_ = true;
        child.playing_ = false;
        child.OnKilled();
        Fire(child.onKill_);
        child.FireCompletionListeners();
    }
}

}  // namespace tessaline::engine::tween
