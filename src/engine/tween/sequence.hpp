#pragma once
// A timeline of tweens, intervals and callbacks played as one tween. Children must be added before the
// sequence starts; a child added to a sequence is owned and driven by it (the manager no longer advances it).
// Placement: Append at the current end, Join at the start of the last appended or joined tween, Insert at a
// time. A child occupies its delay plus all its loops; an infinitely looping child is played once. Callbacks
// fire when the play position passes their time (in either direction for yoyo loops).
#include <vector>

#include "engine/tween/tween.hpp"

namespace tessaline::engine::tween {

class Sequence final : public Tween {
public:
    Sequence() = default;

    Sequence& Append(TweenPtr tween);
    Sequence& Join(TweenPtr tween);
    Sequence& Insert(float atPosition, TweenPtr tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(Callback fn);
    Sequence& InsertCallback(float atPosition, Callback fn);

    std::size_t ChildCount() const { return items_.size(); }

protected:
    double LoopDuration() const override { return duration_; }
    void ApplyPosition(double position) override;
    void ResetLoop() override;
    void OnKilled() override;

private:
    struct Item {
        double start = 0.0;
        TweenPtr tween;
        Callback callback;
    };

    bool Adopt(const TweenPtr& tween);
    void AddItem(Item item);
    static double Span(const Tween& tween);

    std::vector<Item> items_;  // ordered by start time, insertion order among equals
    double duration_ = 0.0;
    double lastStart_ = 0.0;
    double lastPosition_ = -1.0;  // -1: not yet applied in this loop
};

using SequencePtr = std::shared_ptr<Sequence>;

}  // namespace tessaline::engine::tween
