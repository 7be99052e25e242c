#pragma once
// TaskCompletionSource<T>: a task finished by hand (SDK callbacks, tween completion, content handles).
//
// Copies share one task. Setting a result resumes the awaiters synchronously, in the setter's call stack.
// When the last copy is destroyed without a result, the task ends cancelled (OperationCanceledException),
// so nothing waits on it forever. Main thread only (post from other threads with MainThread::Post).
#include <exception>
#include <type_traits>
#include <utility>

#include "engine/core/exceptions.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::engine::tasks {

namespace detail {
template <typename T>
class SourceState final : public TaskState<T> {
public:
    int producers = 1;

protected:
    void DestroySelf() noexcept override { delete this; }
};
}  // namespace detail

template <typename T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : state_(new detail::SourceState<T>()) {}
    TaskCompletionSource(const TaskCompletionSource& o) noexcept : state_(o.state_) {
        state_->AddRef();
        ++state_->producers;
    }
    TaskCompletionSource& operator=(const TaskCompletionSource& o) noexcept {
        TaskCompletionSource copy(o);
        std::swap(state_, copy.state_);
        return *this;
    }
    ~TaskCompletionSource() {
        if (--state_->producers == 0 && !state_->IsDone()) {
            state_->SetError(std::make_exception_ptr(
                OperationCanceledException("The task completion source was destroyed without a result.")));
            state_->FinishNow();
        }
        state_->Release();
    }

    Task<T> GetTask() const noexcept {
        state_->AddRef();
        return Task<T>(state_);
    }
    bool IsCompleted() const noexcept { return state_->IsDone(); }

    template <class U = T>
    requires(!std::is_void_v<U>) bool TrySetResult(U&& value) {
        if (state_->IsDone()) return false;
        state_->SetValue(std::forward<U>(value));
        state_->FinishNow();
        return true;
    }
    template <class U = T>
    requires std::is_void_v<U>
    bool TrySetResult() {
        if (state_->IsDone()) return false;
        state_->FinishNow();
        return true;
    }
    bool TrySetException(std::exception_ptr error) {
        if (state_->IsDone() || !error) return false;
        state_->SetError(std::move(error));
        state_->FinishNow();
        return true;
    }
    bool TrySetCanceled() {
        return TrySetException(std::make_exception_ptr(OperationCanceledException("The operation was canceled.")));
    }

    // As the Try forms, but a second completion throws InvalidOperationException.
    template <class... U>
    void SetResult(U&&... value) {
        if (!TrySetResult(std::forward<U>(value)...)) ThrowAlreadyCompleted();
    }
    void SetException(std::exception_ptr error) {
        if (!TrySetException(std::move(error))) ThrowAlreadyCompleted();
    }

private:
    [[noreturn]] static void ThrowAlreadyCompleted() {
        throw InvalidOperationException("The task was already completed.");
    }
    detail::SourceState<T>* state_;
};

}  // namespace tessaline::engine::tasks
