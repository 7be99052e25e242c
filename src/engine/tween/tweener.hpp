#pragma once
// A tween of one value from a start to an end through a setter. The start value is read with the getter when
// the tween first starts (after its delay), unless SetFrom gave one.
#include <functional>
#include <utility>

#include "engine/core/exceptions.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/tween_value.hpp"

namespace tessaline::engine::tween {

template <class T>
class Tweener final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Tweener(Getter getter, Setter setter, T endValue, float duration)
        : getter_(std::move(getter)),
          setter_(std::move(setter)),
          end_(std::move(endValue)),
          duration_(std::max(0.0f, duration)) {
        if (!setter_) throw ArgumentNullException("setter");
    }

    // Fixed start value instead of the getter's value at start.
    Tweener& SetFrom(T startValue) {
        start_ = std::move(startValue);
        hasFrom_ = true;
        return *this;
    }
    // New end value; takes effect from the next applied step.
    Tweener& ChangeEndValue(T endValue) {
        end_ = std::move(endValue);
        return *this;
    }

    const T& StartValue() const { return start_; }
    const T& EndValue() const { return end_; }

protected:
    double LoopDuration() const override { return duration_; }

    void Startup() override {
        if (hasFrom_) return;
        if (!getter_) throw ArgumentNullException("getter");
        start_ = getter_();
    }

    void ApplyPosition(double position) override {
        const float t = duration_ > 0.0f ? static_cast<float>(position / duration_) : 1.0f;
        setter_(TweenLerp<T>::Lerp(start_, end_, Evaluate(ease_, t)));
    }

    void ResetLoop() override { setter_(start_); }

private:
    Getter getter_;
    Setter setter_;
    T start_{};
    T end_;
    float duration_;
    bool hasFrom_ = false;
};

template <class T>
using TweenerPtr = std::shared_ptr<Tweener<T>>;

}  // namespace tessaline::engine::tween
