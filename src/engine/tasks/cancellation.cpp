/*
 * Implements cooperative cancellation around one shared state: tokens read its flag and add
 * callbacks, and registrations hold it weakly to take their callback out again. Cancel raises the
 * flag and then drains the callbacks. A linked source is a callback on each parent token, and
 * timed cancellation is a detached coroutine. Dispose drops the callbacks without running them.
 * Only the flag is atomic; the lists and counters are plain and belong to one thread.
 */
#include "engine/tasks/cancellation.hpp"

#include <atomic>

#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::engine::tasks {

namespace detail {

class CancellationState {
public:
    std::atomic<bool> cancelled{false};
    bool disposed = false;
    std::uint64_t nextId = 1;
    std::uint64_t timerGeneration = 0;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
    std::vector<CancellationTokenRegistration> links;

    void Cancel() {
        // The exchange lets only the first call through. The flag is up before any callback runs,
        // so a callback that registers another one has it run at once in Register instead of
        // joining this list.
        if (disposed || cancelled.exchange(true)) return;
        // Run in registration order; a callback disposed by an earlier one is skipped.
        while (!callbacks.empty()) {
            // Moved out and erased before the call, because the callback may remove registrations
            // or dispose the source, and both change this vector.
            std::function<void()> fn = std::move(callbacks.front().second);
            callbacks.erase(callbacks.begin());
            try {
                fn();
            } catch (...) {
                // Reported instead of rethrown, so one failing callback does not keep the later
                // ones from running.
                ReportUnobservedError(std::current_exception());
            }
        }
        links.clear();
    }

    void Remove(std::uint64_t id) {
        for (auto it = callbacks.begin(); it != callbacks.end(); ++it) {
            if (it->first == id) {
                callbacks.erase(it);
                return;
            }
        }
    }
};

}  // namespace detail

// ---- registration

CancellationTokenRegistration::CancellationTokenRegistration(CancellationTokenRegistration&& o) noexcept
    : state_(std::move(o.state_)), id_(std::exchange(o.id_, 0)) {}

CancellationTokenRegistration& CancellationTokenRegistration::operator=(CancellationTokenRegistration&& o) noexcept {
    if (this != &o) {
        Dispose();
        state_ = std::move(o.state_);
        id_ = std::exchange(o.id_, 0);
    }
    return *this;
}

CancellationTokenRegistration::~CancellationTokenRegistration() { Dispose(); }

void CancellationTokenRegistration::Dispose() noexcept {
    if (auto s = state_.lock()) s->Remove(id_);
    state_.reset();
    id_ = 0;
}

// ---- token

bool CancellationToken::IsCancellationRequested() const noexcept {
    return state_ && state_->cancelled.load(std::memory_order_acquire);
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException("The operation was canceled.");
}

CancellationTokenRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!state_ || !callback) return {};
    // Too late to queue, so the callback runs on the spot; here an exception goes to the caller of
    // Register instead of being reported.
    if (IsCancellationRequested()) {
        callback();
        return {};
    }
    if (state_->disposed) return {};
    std::uint64_t id = state_->nextId++;
    state_->callbacks.emplace_back(id, std::move(callback));
    return CancellationTokenRegistration(state_, id);
}

// ---- source

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancellationState>()) {}

CancellationTokenSource& CancellationTokenSource::operator=(CancellationTokenSource&& o) noexcept {
    if (this != &o) {
        Dispose();
        state_ = std::move(o.state_);
    }
    return *this;
}

CancellationTokenSource::~CancellationTokenSource() { Dispose(); }

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(std::vector<CancellationToken> tokens) {
    CancellationTokenSource source;
    // Held weakly so that a callback on a parent token does not keep the linked source's state
    // alive.
    std::weak_ptr<detail::CancellationState> weak = source.state_;
    for (const auto& token : tokens) {
        if (token.IsCancellationRequested()) {
            // Cancel also clears the links made so far, and the remaining tokens no longer matter
            // once the source is cancelled.
            source.Cancel();
            break;
        }
        if (!token.CanBeCanceled()) continue;
        source.state_->links.push_back(token.Register([weak] {
            if (auto s = weak.lock()) s->Cancel();
        }));
    }
    return source;
}

CancellationToken CancellationTokenSource::Token() const { return CancellationToken(state_); }

bool CancellationTokenSource::IsCancellationRequested() const noexcept {
    return state_ && state_->cancelled.load(std::memory_order_acquire);
}

void CancellationTokenSource::Cancel() {
    if (!state_) return;
    auto keep = state_;  // a callback may destroy this source
    keep->Cancel();
}

namespace {
Task<void> CancelLater(std::weak_ptr<detail::CancellationState> weak, std::uint64_t generation, int ms) {
    try {
        co_await Delay(ms, {}, DelayType::Unscaled);
    } catch (const OperationCanceledException&) {
        co_return;  // the scheduler shut down
    }
    if (auto s = weak.lock()) {
        // A later CancelAfter replaces an earlier one: after CancelAfter(1000) and then
        // CancelAfter(5000) on a new source, the first timer wakes with generation 1 against 2 and
        // does nothing.
        if (s->timerGeneration == generation) s->Cancel();
    }
}
}  // namespace

void CancellationTokenSource::CancelAfter(int ms) {
    if (!state_ || state_->disposed || IsCancellationRequested()) return;
    std::uint64_t generation = ++state_->timerGeneration;
    CancelLater(state_, generation, ms).Forget();
}

// The state itself is kept, so a flag raised earlier still reads as cancelled, while the new
// generation makes a pending timer wake to nothing.
void CancellationTokenSource::Dispose() noexcept {
    if (!state_) return;
    state_->disposed = true;
    ++state_->timerGeneration;
    state_->callbacks.clear();
    state_->links.clear();
}

}  // namespace tessaline::engine::tasks
