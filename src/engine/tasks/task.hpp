#pragma once
// Task<T>: the cooperative task of the engine, a C++20 coroutine.
//
// Contract:
// - Eager: calling a Task-returning coroutine runs its body at once, up to the first real suspension.
// - Awaiting a task that has already finished does not suspend: the awaiter continues in the same call stack.
// - When a task finishes, its awaiters are resumed synchronously (in the call stack that finished it).
// - An error thrown in the body travels to every awaiter (rethrown from co_await) and to Result().
// - The coroutine frame is shared-owned: it stays alive while it runs or while any Task handle refers to it.
//   Dropping every handle of a running task (Forget(), or just destroying the Task) lets it run to the end.
// - An error nobody received (no awaiter got it, nobody read Exception()/Result()) is handed to the
//   unobserved-error handler when the last handle goes. Cancellation (OperationCanceledException) is not an
//   error there and is dropped silently.
// - A suspended task resumes only when what it waits on completes; the engine's wait sources always complete
//   (the scheduler cancels its waits when it is destroyed, a TaskCompletionSource whose every copy is
//   destroyed cancels its task). A task waiting on something that never completes and is never destroyed
//   stays suspended.
//
// Threads: Task objects, awaiting and completion belong to the main thread (reference counts are not atomic).
// Other threads hand work back with MainThread::Post.
//
// Lifetime hazard: a coroutine lambda's captures live in the lambda object, not in the frame. Do not make a
// capturing lambda a coroutine unless the lambda outlives the task; pass values as parameters instead.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/exceptions.hpp"

namespace tessaline::engine::tasks {

template <typename T = void>
class Task;

// Receives errors of tasks nobody waits for, of posted functions and of cancellation callbacks.
using UnobservedErrorHandler = std::function<void(std::exception_ptr)>;

// Installs the process-wide handler and returns the previous one. An empty handler restores the default,
// which logs through spdlog::error with engine::DescribeException. Main thread.
UnobservedErrorHandler SetUnobservedErrorHandler(UnobservedErrorHandler handler);

// Hands an error to the unobserved-error handler (a throwing handler is caught and logged).
void ReportUnobservedError(std::exception_ptr error) noexcept;

// True when the error is an OperationCanceledException.
bool IsCancellation(const std::exception_ptr& error) noexcept;

namespace detail {

// The shared state behind a Task: result, error, awaiters and the reference count.
class TaskStateBase {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;

    void AddRef() noexcept { ++refs_; }
    void Release() noexcept {
        if (--refs_ == 0) {
            if (error_ && !observed_ && !canceled_) ReportUnobservedError(error_);
            DestroySelf();
        }
    }

    bool IsDone() const noexcept { return done_; }
    bool IsFaulted() const noexcept { return done_ && error_ && !canceled_; }
    bool IsCanceled() const noexcept { return done_ && canceled_; }
    bool IsSucceeded() const noexcept { return done_ && !error_; }

    // Marks the error as received.
    std::exception_ptr TakeError() noexcept {
        observed_ = true;
        return error_;
    }
    void RethrowIfError() {
        if (error_) {
            observed_ = true;
            std::rethrow_exception(error_);
        }
    }

    void SetError(std::exception_ptr error) noexcept {
        error_ = std::move(error);
        canceled_ = IsCancellation(error_);
    }

    void AddContinuation(std::coroutine_handle<> h) {
        if (!continuation_)
            continuation_ = h;
        else
            more_.push_back(h);
    }

    // Marks the state done and resumes every awaiter but the last, which is returned (for symmetric
    // transfer). The caller must hold a reference across the call.
    std::coroutine_handle<> FinishAndTakeLast() noexcept {
        done_ = true;
        std::coroutine_handle<> first = std::exchange(continuation_, {});
        if (more_.empty()) return first;
        std::vector<std::coroutine_handle<>> more = std::move(more_);
        more_.clear();
        std::coroutine_handle<> last = more.back();
        more.pop_back();
        if (first) first.resume();
        for (auto h : more) h.resume();
        return last;
    }

    // Completes a non-coroutine state (completion source) and resumes all awaiters now.
    void FinishNow() noexcept {
        AddRef();
        std::coroutine_handle<> last = FinishAndTakeLast();
        if (last) last.resume();
        Release();
    }

protected:
    virtual ~TaskStateBase() = default;
    virtual void DestroySelf() noexcept = 0;

    int refs_ = 1;
    bool done_ = false;
    bool observed_ = false;
    bool canceled_ = false;
    std::exception_ptr error_;
    std::coroutine_handle<> continuation_;
    std::vector<std::coroutine_handle<>> more_;
};

template <typename T>
class TaskState : public TaskStateBase {
public:
    static_assert(!std::is_reference_v<T>, "Task<T&> is not supported; use a pointer");
    template <class U>
    void SetValue(U&& v) {
        value_.emplace(std::forward<U>(v));
    }
    T& Get() {
        RethrowIfError();
        return *value_;
    }

protected:
    std::optional<T> value_;
};

template <>
class TaskState<void> : public TaskStateBase {
public:
    void Get() { RethrowIfError(); }
};

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
        TaskStateBase& state = h.promise();
        std::coroutine_handle<> last = state.FinishAndTakeLast();
        state.Release();  // the running reference; may destroy the frame: touch nothing after this
        return last ? last : std::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

template <typename T>
class PromiseBase : public TaskState<T> {
public:
    Task<T> get_return_object() noexcept;
    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { this->SetError(std::current_exception()); }

protected:
    void DestroySelf() noexcept override;
};

template <typename T>
class Promise : public PromiseBase<T> {
public:
    template <class U = T>
    void return_value(U&& v) {
        this->SetValue(std::forward<U>(v));
    }
};

template <>
class Promise<void> : public PromiseBase<void> {
public:
    void return_void() noexcept {}
};

template <typename T>
void PromiseBase<T>::DestroySelf() noexcept {
    std::coroutine_handle<Promise<T>>::from_promise(static_cast<Promise<T>&>(*this)).destroy();
}

// Type-erased counted reference to a task state (used by WhenAny and the scheduler tools).
class StateRef {
public:
    StateRef() = default;
    explicit StateRef(TaskStateBase* s) noexcept : s_(s) {
        if (s_) s_->AddRef();
    }
    StateRef(const StateRef& o) noexcept : StateRef(o.s_) {}
    StateRef(StateRef&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
    StateRef& operator=(StateRef o) noexcept {
        std::swap(s_, o.s_);
        return *this;
    }
    ~StateRef() {
        if (s_) s_->Release();
    }
    TaskStateBase* get() const noexcept { return s_; }
    TaskStateBase* operator->() const noexcept { return s_; }
    explicit operator bool() const noexcept { return s_ != nullptr; }

private:
    TaskStateBase* s_ = nullptr;
};

// Waits for a task to finish without receiving its result or error.
struct CompletionAwaiter {
    TaskStateBase* state;
    bool await_ready() const noexcept { return state->IsDone(); }
    void await_suspend(std::coroutine_handle<> h) { state->AddContinuation(h); }
    void await_resume() const noexcept {}
};

[[noreturn]] void ThrowEmptyTask();
[[noreturn]] void ThrowNotCompleted();

}  // namespace detail

template <typename T>
class Task {
public:
    using promise_type = detail::Promise<T>;
    using value_type = T;

    // An empty task: not valid; awaiting it throws InvalidOperationException.
    Task() noexcept = default;
    Task(const Task& o) noexcept : state_(o.state_) {
        if (state_) state_->AddRef();
    }
    Task(Task&& o) noexcept : state_(std::exchange(o.state_, nullptr)) {}
    Task& operator=(Task o) noexcept {
        std::swap(state_, o.state_);
        return *this;
    }
    ~Task() {
        if (state_) state_->Release();
    }

    bool IsValid() const noexcept { return state_ != nullptr; }
    // Finished in any way (result, error or cancellation).
    bool IsCompleted() const noexcept { return state_ && state_->IsDone(); }
    bool IsCompletedSuccessfully() const noexcept { return state_ && state_->IsSucceeded(); }
    // Finished with an error other than cancellation.
    bool IsFaulted() const noexcept { return state_ && state_->IsFaulted(); }
    // Finished with OperationCanceledException.
    bool IsCanceled() const noexcept { return state_ && state_->IsCanceled(); }

    // The error the task finished with (null if none); reading it counts as receiving it.
    std::exception_ptr Exception() const noexcept { return state_ ? state_->TakeError() : nullptr; }

    // The result of a finished task (rethrows its error). Throws InvalidOperationException if not finished.
    decltype(auto) Result() const {
        if (!state_) detail::ThrowEmptyTask();
        if (!state_->IsDone()) detail::ThrowNotCompleted();
        return state_->Get();
    }

    // Lets the task run on without a handle; an error it ends with goes to the unobserved-error handler.
    void Forget() noexcept {
        if (state_) std::exchange(state_, nullptr)->Release();
    }

    // co_await on an lvalue gives T& (the result stays in the task); on an rvalue gives T by value.
    auto operator co_await() const& noexcept { return Awaiter<false>(state_); }
    auto operator co_await() && noexcept { return Awaiter<true>(state_); }

    detail::TaskState<T>* State() const noexcept { return state_; }

private:
    friend class detail::PromiseBase<T>;
    template <class>
    friend class TaskCompletionSource;
    explicit Task(detail::TaskState<T>* s) noexcept : state_(s) {}  // adopts one reference

    // Holds a reference for the whole co_await, so the task may be dropped by its owner meanwhile.
    template <bool Move>
    struct Awaiter {
        detail::TaskState<T>* state;
        explicit Awaiter(detail::TaskState<T>* s) noexcept : state(s) {
            if (state) state->AddRef();
        }
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        ~Awaiter() {
            if (state) state->Release();
        }
        bool await_ready() const {
            if (!state) detail::ThrowEmptyTask();
            return state->IsDone();
        }
        void await_suspend(std::coroutine_handle<> h) { state->AddContinuation(h); }
        decltype(auto) await_resume() const {
            if constexpr (std::is_void_v<T>) {
                state->Get();
            } else if constexpr (Move) {
                return T(std::move(state->Get()));
            } else {
                return static_cast<T&>(state->Get());
            }
        }
    };

    detail::TaskState<T>* state_ = nullptr;
};

template <typename T>
Task<T> detail::PromiseBase<T>::get_return_object() noexcept {
    this->AddRef();
    return Task<T>(static_cast<TaskState<T>*>(this));
}

// Already-finished tasks.
inline Task<void> CompletedTask() { co_return; }
template <typename T>
Task<std::decay_t<T>> FromResult(T value) {
    co_return std::move(value);
}
template <typename T = void>
Task<T> FromException(std::exception_ptr error) {
    co_await std::suspend_never{};
    std::rethrow_exception(error);
}
template <typename T = void>
Task<T> FromCanceled() {
    return FromException<T>(std::make_exception_ptr(OperationCanceledException("The operation was canceled.")));
}

}  // namespace tessaline::engine::tasks
