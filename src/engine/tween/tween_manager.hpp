#pragma once
// Owns the running top-level tweens and advances them once per frame (frame-loop phase 5).
// A tween created during an update gets its first step at the next update. Killed, completed-and-auto-killed
// and owner-dead tweens are dropped at the update that notices them. A callback that throws is logged and its
// tween killed; the other tweens still advance. Destroying the manager kills its tweens (OnKill runs).
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/tween/sequence.hpp"
#include "engine/tween/tweener.hpp"

namespace tessaline::engine::tween {

class TweenManager {
public:
    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // A playing tween from the getter's value (read at start) to `endValue`.
    template <class T, class G, class S>
    TweenerPtr<T> To(G&& getter, S&& setter, T endValue, float duration) {
        auto t = std::make_shared<Tweener<T>>(typename Tweener<T>::Getter(std::forward<G>(getter)),
                                              typename Tweener<T>::Setter(std::forward<S>(setter)), std::move(endValue),
                                              duration);
        Add(t);
        return t;
    }
    // A playing tween between two given values (no getter needed).
    template <class T, class S>
    TweenerPtr<T> FromTo(S&& setter, T startValue, T endValue, float duration) {
        auto t = std::make_shared<Tweener<T>>(typename Tweener<T>::Getter{},
                                              typename Tweener<T>::Setter(std::forward<S>(setter)), std::move(endValue),
                                              duration);
        t->SetFrom(std::move(startValue));
        Add(t);
        return t;
    }
    // An empty playing sequence; fill it before the next update (or Pause it first).
    SequencePtr CreateSequence();

    // Registers a tween built elsewhere.
    void Add(TweenPtr tween);

    void Update(float deltaTime, float unscaledDeltaTime);
    void KillAll(bool complete = false);
    // Pauses every playing top-level tween where it stands; PlayAll plays on the ones PauseAll paused that are
    // still alive (a tween that was paused before, such as a prepared fade, stays paused).
    void PauseAll();
    void PlayAll();
    // Every top-level tween not yet killed jumps to its end (the end of the current loop when it loops forever).
    void CompleteAll();
    // The same for the top-level tweens whose Id() is `id` only; an empty id names no tween.
    void Kill(std::string_view id, bool complete = false);
    void Pause(std::string_view id);
    void Play(std::string_view id);
    // Top-level tweens not yet killed.
    std::size_t ActiveCount() const;

    // The manager the free functions below use and the frame loop advances (a process-wide one by default).
    static TweenManager& Current();
    static void SetCurrent(TweenManager* manager);

private:
    // Live top-level tweens (running and just added), optionally only those of one id; a copy, so callbacks
    // may add or kill tweens.
    std::vector<TweenPtr> Live(const std::string_view* id) const;

    std::vector<TweenPtr> tweens_;
    std::vector<TweenPtr> added_;
    std::vector<std::weak_ptr<Tween>> pausedByAll_;
    bool updating_ = false;
};

template <class T, class G, class S>
TweenerPtr<T> To(G&& getter, S&& setter, T endValue, float duration) {
    return TweenManager::Current().To(std::forward<G>(getter), std::forward<S>(setter), std::move(endValue), duration);
}
inline SequencePtr CreateSequence() { return TweenManager::Current().CreateSequence(); }

}  // namespace tessaline::engine::tween
