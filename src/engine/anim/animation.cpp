/*
 * Plays named clips by turning each into one tween sequence. Play looks the clip up, stops the
 * current one, inserts a tween per track that writes through the property bindings, then adds the
 * events and the end callback. At most one sequence is held at a time; PlayAsync awaits it.
 */
#include "engine/anim/animation.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/exceptions.hpp"
#include "engine/tween/tween_task.hpp"

namespace tessaline::engine::anim {

Animation::~Animation() {
    // The sequence's callbacks capture this, so it must not outlive the component.
    if (playing_) playing_->Kill();
}

void Animation::AddClip(AnimationClip clip) {
    std::string name = clip.name;
    // A clip added under a name already in use replaces the older one.
    clips_[name] = std::move(clip);
}

const AnimationClip* Animation::GetClip(const std::string& name) const {
    const auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

bool Animation::Play(const std::string& name) {
    const AnimationClip* clip = GetClip(name);
    if (!clip) {
        spdlog::warn("Animation: no clip \"{}\"", name);
        return false;
    }
    // Comes after the lookup, so an unknown name leaves the current clip playing.
    Stop();
    auto seq = manager_->CreateSequence();
    seq->SetEase(tween::Ease::Linear);
    for (const auto& track : clip->tracks) {
        const auto* binding = bindings_.Find(track.property);
        if (!binding) {
            spdlog::warn("Animation clip \"{}\": no property \"{}\"; track skipped", clip->name, track.property);
            continue;
        }
        // The shorter of both counts, so neither side is read past the components it has.
        const int count = std::min(binding->count, track.to.count);
        auto from = std::make_shared<PropertyValue>(track.from.value_or(PropertyValue{}));
        const bool captureFrom = !track.from.has_value();
        const auto set = binding->set;
        const auto get = binding->get;
        const PropertyValue to = track.to;
        auto progress = manager_->FromTo(
            [from, to, count, set, get](float t) {
                // Starts from the current value, so components beyond count are written back
                // unchanged.
                PropertyValue value = get();
                for (int i = 0; i < count; ++i) value.v[i] = from->v[i] + (to.v[i] - from->v[i]) * t;
                set(value);
            },
            0.0f, 1.0f, track.duration);
        progress->SetEase(track.ease);
        // A track without a start value takes it when its own tween starts, after the delay; the
        // shared pointer lets the setter see it.
        if (captureFrom) progress->OnStart([from, get] { *from = get(); });
        seq->Insert(track.delay, progress);
    }
    // Tracks ending at 0.5 in a clip of length 0.8 get 0.3 of idle time.
    if (seq->Duration(false) < clip->length) seq->AppendInterval(clip->length - seq->Duration(false));
    const std::string clipName = clip->name;
    for (const auto& event : clip->events) {
        const std::string eventName = event.name;
        seq->InsertCallback(event.time, [this, clipName, eventName] { eventFired_.Invoke(clipName, eventName); });
    }
    if (clip->loop) seq->SetLoops(-1);
    if (clip->unscaledTime) seq->SetUpdate(tween::UpdateType::Unscaled);
    seq->SetLink(lifetime_);
    seq->OnComplete([this, clipName] {
        // Cleared before the event, so a handler that plays another clip keeps its name.
        current_.clear();
        clipEnded_.Invoke(clipName);
    });
    playing_ = seq;
    current_ = clipName;
    return true;
}

tasks::Task<void> Animation::PlayAsync(const std::string& name) {
    if (!Play(name)) {
        tasks::TaskCompletionSource<void> failed;
        // An unknown clip is reported through the returned task, not thrown at the caller.
        failed.TrySetException(std::make_exception_ptr(KeyNotFoundException("No animation clip \"" + name + "\"")));
        return failed.GetTask();
    }
    return tween::AwaitCompletion(playing_);
}

void Animation::Stop() {
    if (playing_) {
        // Moved out first, so playing_ is already empty while Kill runs.
        auto old = std::move(playing_);
        old->Kill();
    }
    current_.clear();
}

bool Animation::IsPlaying() const { return playing_ && playing_->IsActive() && !playing_->IsComplete(); }

}  // namespace tessaline::engine::anim
