#pragma once
// Cooperative cancellation: a source signals, tokens observe.
//
// Threads: Cancel(), Register() and Dispose() belong to the main thread (callbacks run synchronously in the
// thread that cancels). IsCancellationRequested() may be read from any thread. To cancel from another thread,
// post the Cancel() with MainThread::Post.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace tessaline::engine::tasks {

namespace detail {
class CancellationState;
}

// Removes its callback when disposed or destroyed. Movable.
class CancellationTokenRegistration {
public:
    CancellationTokenRegistration() = default;
    CancellationTokenRegistration(CancellationTokenRegistration&& o) noexcept;
    CancellationTokenRegistration& operator=(CancellationTokenRegistration&& o) noexcept;
    CancellationTokenRegistration(const CancellationTokenRegistration&) = delete;
    CancellationTokenRegistration& operator=(const CancellationTokenRegistration&) = delete;
    ~CancellationTokenRegistration();

    // Unregisters the callback (no effect once it ran or when already disposed).
    void Dispose() noexcept;

private:
    friend class CancellationToken;
    CancellationTokenRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id)
        : state_(std::move(state)), id_(id) {}
    std::weak_ptr<detail::CancellationState> state_;
    std::uint64_t id_ = 0;
};

// A cheap copyable view of a source. A default token is never cancelled.
class CancellationToken {
public:
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const noexcept;
    // False for a token that can never be cancelled (default token).
    bool CanBeCanceled() const noexcept { return state_ != nullptr; }
    // Throws OperationCanceledException when cancellation was requested.
    void ThrowIfCancellationRequested() const;

    // Runs callback once, when the source is cancelled, in registration order. On a cancelled token it runs
    // at once. A callback that throws is reported to the unobserved-error handler; the others still run.
    CancellationTokenRegistration Register(std::function<void()> callback) const;

    bool operator==(const CancellationToken& o) const noexcept { return state_ == o.state_; }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::CancellationState> state_;
};

// Owns the cancellation signal. Movable, not copyable. Destroying a source disposes it (it does not cancel).
class CancellationTokenSource {
public:
    CancellationTokenSource();
    CancellationTokenSource(CancellationTokenSource&&) noexcept = default;
    CancellationTokenSource& operator=(CancellationTokenSource&& o) noexcept;
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;
    ~CancellationTokenSource();

    // A source cancelled when any of the tokens is (already cancelled if one of them is).
    static CancellationTokenSource CreateLinkedTokenSource(std::vector<CancellationToken> tokens);
    static CancellationTokenSource CreateLinkedTokenSource(const CancellationToken& a, const CancellationToken& b) {
        return CreateLinkedTokenSource(std::vector<CancellationToken>{a, b});
    }

    CancellationToken Token() const;
    bool IsCancellationRequested() const noexcept;

    // Requests cancellation and runs the registered callbacks. Repeated calls, and calls after Dispose(), do nothing.
    void Cancel();
    // Cancels after ms of unscaled frame time, driven by the current scheduler (the frame loop's task phase).
    // A later call replaces the earlier timer; Dispose() drops it. Needs a current scheduler.
    void CancelAfter(int ms);
    // Drops the callbacks, the links to parent tokens and the timer. Tokens keep their current state.
    void Dispose() noexcept;

private:
    std::shared_ptr<detail::CancellationState> state_;
};

}  // namespace tessaline::engine::tasks
