#pragma once
// Plays named clips over bound properties with the tween manager. One clip plays at a time: Play stops the
// current one (its end notice is not sent). At the end of a clip its end-time events fire, then the clip-end
// notice. Tracks naming an unbound property are skipped with a warning. Destroying the player kills its clip.
// Main thread only.
#include <functional>
#include <map>
#include <string>

#include "engine/anim/animation_bindings.hpp"
#include "engine/anim/animation_clip.hpp"
#include "engine/signals/event.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tween/tween_manager.hpp"

namespace tessaline::engine::anim {

class Animation {
public:
    explicit Animation(tween::TweenManager& manager = tween::TweenManager::Current()) : manager_(&manager) {}
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    AnimationBindings& Bindings() { return bindings_; }
    void AddClip(AnimationClip clip);
    const AnimationClip* GetClip(const std::string& name) const;

    // False (and a warning) for an unknown clip.
    bool Play(const std::string& name);
    // Finishes when the clip ends, or when it is stopped or replaced. An unknown clip fails the task
    // (KeyNotFoundException).
    tasks::Task<void> PlayAsync(const std::string& name);
    void Stop();
    bool IsPlaying() const;
    bool IsPlaying(const std::string& name) const { return IsPlaying() && current_ == name; }
    const std::string& CurrentClip() const { return current_; }

    signals::Subscription SubscribeClipEnd(std::function<void(const std::string& clip)> handler) {
        return clipEnded_.Subscribe(std::move(handler));
    }
    signals::Subscription SubscribeEvent(
        std::function<void(const std::string& clip, const std::string& event)> handler) {
        return eventFired_.Subscribe(std::move(handler));
    }

private:
    tween::TweenManager* manager_;
    AnimationBindings bindings_;
    std::map<std::string, AnimationClip> clips_;
    tween::SequencePtr playing_;
    std::string current_;
    tween::LifetimeToken lifetime_;
    signals::Event<const std::string&> clipEnded_;
    signals::Event<const std::string&, const std::string&> eventFired_;
};

}  // namespace tessaline::engine::anim
