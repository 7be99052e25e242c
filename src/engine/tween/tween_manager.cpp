/*
 * Advances tweens in the order they were added, using two lists: Add puts a tween in added_, and
 * the next Update moves it to tweens_ before stepping. Tweens added by callbacks therefore never
 * lengthen the list being walked. While updating_ is set, dead tweens stay in place until the
 * sweep at the end of Update. The bulk operations work on copies of both lists, because the
 * callbacks they set off may add or kill tweens.
 */
#include "engine/tween/tween_manager.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <exception>

#include "engine/core/exceptions.hpp"

namespace tessaline::engine::tween {
namespace {
TweenManager* g_current = nullptr;
}

TweenManager::~TweenManager() {
    // Cleared before the kill below, so a callback that asks for Current() no longer gets this
    // manager while it is being destroyed.
    if (g_current == this) g_current = nullptr;
    // Killing releases awaiters and breaks cycles through completion listeners.
    try {
        KillAll();
    } catch (const std::exception& e) {
        spdlog::error("Tween callback failed: {}", DescribeException(e));
    }
}

SequencePtr TweenManager::CreateSequence() {
    auto s = std::make_shared<Sequence>();
    Add(s);
    return s;
}

void TweenManager::Add(TweenPtr tween) {
    if (!tween) return;
    added_.push_back(std::move(tween));
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    // A callback may call Update again; without this guard the inner call would grow and sweep
    // tweens_ under the outer loop.
    if (updating_) return;
    updating_ = true;
    tweens_.insert(tweens_.end(), std::make_move_iterator(added_.begin()), std::make_move_iterator(added_.end()));
    added_.clear();
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenPtr tween = tweens_[i];
        if (!tween->IsActive() || tween->IsNested()) continue;
        try {
            // Checked before Advance, so a tween whose link has expired gets no further step.
            if (tween->LinkExpired()) {
                tween->Kill();
                continue;
            }
            const float dt = tween->GetUpdateType() == UpdateType::Unscaled ? unscaledDeltaTime : deltaTime;
            tween->Advance(dt);
        } catch (const std::exception& e) {
            spdlog::error("Tween callback failed: {}", DescribeException(e));
            try {
                // Kill runs callbacks that can throw too; a second exception is swallowed so the
                // remaining tweens still get their step.
                tween->Kill();
            } catch (...) {
            }
        }
    }
    // Tweens that became nested after they were added leave the list here as well.
    std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive() || t->IsNested(); });
    updating_ = false;
}

void TweenManager::KillAll(bool complete) {
    auto all = tweens_;
    all.insert(all.end(), added_.begin(), added_.end());
    for (auto& t : all) {
        if (!t->IsNested()) t->Kill(complete);
    }
    // During an Update the lists must stay as they are, since the loop there indexes tweens_ up to
    // a count taken earlier; its sweep drops the killed ones.
    if (!updating_) {
        tweens_.clear();
        added_.clear();
    }
}

std::vector<TweenPtr> TweenManager::Live(const std::string_view* id) const {
    std::vector<TweenPtr> out;
    for (const auto* list : {&tweens_, &added_})
        for (const auto& t : *list)
            if (t->IsActive() && !t->IsNested() && (!id || (!id->empty() && t->Id() == *id))) out.push_back(t);
    return out;
}

void TweenManager::PauseAll() {
    for (auto& t : Live(nullptr)) {
        if (!t->IsPlaying()) continue;
        t->Pause();
        pausedByAll_.push_back(t);
    }
}

void TweenManager::PlayAll() {
    // Emptying the list first means a PauseAll made from a callback of Play records into a fresh
    // list, and a second PlayAll has nothing to resume.
    auto paused = std::exchange(pausedByAll_, {});
    for (auto& weak : paused)
        if (auto t = weak.lock()) t->Play();
}

void TweenManager::CompleteAll() {
    for (auto& t : Live(nullptr)) t->Complete();
}

void TweenManager::Kill(std::string_view id, bool complete) {
    for (auto& t : Live(&id)) t->Kill(complete);
}

void TweenManager::Pause(std::string_view id) {
    for (auto& t : Live(&id)) t->Pause();
}

void TweenManager::Play(std::string_view id) {
    for (auto& t : Live(&id)) t->Play();
}

std::size_t TweenManager::ActiveCount() const {
    const auto live = [](const TweenPtr& t) { return t->IsActive() && !t->IsNested(); };
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), live) +
                                    std::count_if(added_.begin(), added_.end(), live));
}

TweenManager& TweenManager::Current() {
    if (g_current) return *g_current;
    // Built on the first call made while no manager is set, then reused.
    static TweenManager fallback;
    return fallback;
}

void TweenManager::SetCurrent(TweenManager* manager) { g_current = manager; }

}  // namespace tessaline::engine::tween
