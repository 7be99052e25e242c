#pragma once
// Handles of asynchronous content operations. A handle is a cheap copyable view of one operation; each handle
// returned by a load counts one reference, given back with Release() (Release on any copy counts for that
// load; the copy it is called on becomes invalid). Operations complete on the main loop at a task phase after
// the frame they were started in (loads: once their file was read), at once when no frame loop runs, or at
// WaitForCompletion(). Main thread only.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.hpp"
#include "engine/content/resource_location.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_completion_source.hpp"

namespace tessaline::engine::content {

enum class AsyncOperationStatus { None, Succeeded, Failed };

namespace detail {

struct OperationBase {
    virtual ~OperationBase() = default;
    // Does the work once; later calls do nothing.
    void Execute() noexcept;
    tasks::Task<void> Finished() const { return finished.GetTask(); }

    std::string key;
    bool done = false;
    bool released = false;
    std::exception_ptr error;
    std::function<void()> work;     // throws to fail the operation
    std::function<void()> release;  // gives the reference back to the content system
    tasks::TaskCompletionSource<void> finished;
};

struct AssetOperation final : OperationBase {
    AssetPtr asset;
    std::vector<std::string> bundles;
    int refCount = 1;
};

template <class R>
struct ValueOperation final : OperationBase {
    R value{};
};

template <class T>
tasks::Task<std::shared_ptr<T>> AwaitAsset(std::shared_ptr<AssetOperation> op);
template <class R>
tasks::Task<R> AwaitValue(std::shared_ptr<ValueOperation<R>> op);

}  // namespace detail

class OperationHandle {
public:
    OperationHandle() = default;
    explicit OperationHandle(std::shared_ptr<detail::OperationBase> op) : op_(std::move(op)) {}

    // False for a default handle, after Release() on it, or once the operation was released through another copy.
    bool IsValid() const { return op_ && !op_->released; }
    bool IsDone() const { return op_ && op_->done; }
    AsyncOperationStatus Status() const {
        if (!op_ || !op_->done) return AsyncOperationStatus::None;
        return op_->error ? AsyncOperationStatus::Failed : AsyncOperationStatus::Succeeded;
    }
    std::exception_ptr OperationException() const { return op_ ? op_->error : nullptr; }
    const std::string& Key() const {
        static const std::string empty;
        return op_ ? op_->key : empty;
    }
    // Completes the operation now, synchronously (waiting for a read already under way).
    void WaitForCompletion() const {
        if (op_) op_->Execute();
    }
    // Finishes when the operation is done, whatever its status.
    tasks::Task<void> Completion() const;
    // Gives this handle's reference back. On an invalid handle: a warning, nothing else.
    void Release();

protected:
    std::shared_ptr<detail::OperationBase> op_;
};

// A load of one asset viewed as T. The load fails for this handle when the content is not a T.
template <class T = Asset>
class AssetHandle : public OperationHandle {
public:
    AssetHandle() = default;
    explicit AssetHandle(std::shared_ptr<detail::AssetOperation> op) : OperationHandle(std::move(op)) {}

    AsyncOperationStatus Status() const {
        const auto s = OperationHandle::Status();
        if (s == AsyncOperationStatus::Succeeded && !Result()) return AsyncOperationStatus::Failed;
        return s;
    }
    std::exception_ptr OperationException() const {
        if (auto e = OperationHandle::OperationException()) return e;
        if (OperationHandle::Status() == AsyncOperationStatus::Succeeded && !Result())
            return std::make_exception_ptr(
                InvalidCastException("The content at \"" + Key() + "\" is not of the requested type"));
        return nullptr;
    }
    // The content when loaded, of type T and not released; else null.
    std::shared_ptr<T> Result() const {
        if (!op_ || !op_->done || op_->released) return nullptr;
        return std::dynamic_pointer_cast<T>(static_cast<detail::AssetOperation&>(*op_).asset);
    }
    // The result; the load's error (or InvalidCastException for another type) is thrown to the awaiter.
    tasks::Task<std::shared_ptr<T>> Task() const {
        return detail::AwaitAsset<T>(std::static_pointer_cast<detail::AssetOperation>(op_));
    }
};

// An operation with a plain result (locations, update lists, cache clearing).
template <class R>
class AsyncOperationHandle : public OperationHandle {
public:
    AsyncOperationHandle() = default;
    explicit AsyncOperationHandle(std::shared_ptr<detail::ValueOperation<R>> op) : OperationHandle(std::move(op)) {}

    const R& Result() const {
        static const R empty{};
        if (!op_ || !op_->done) return empty;
        return static_cast<detail::ValueOperation<R>&>(*op_).value;
    }
    tasks::Task<R> Task() const {
        return detail::AwaitValue<R>(std::static_pointer_cast<detail::ValueOperation<R>>(op_));
    }
};

namespace detail {

template <class T>
tasks::Task<std::shared_ptr<T>> AwaitAsset(std::shared_ptr<AssetOperation> op) {
    if (!op) throw InvalidOperationException("Attempting to use an invalid operation handle");
    co_await op->Finished();
    if (op->error) std::rethrow_exception(op->error);
    if (op->released) throw InvalidOperationException("The content at \"" + op->key + "\" was released");
    auto result = std::dynamic_pointer_cast<T>(op->asset);
    if (!result) throw InvalidCastException("The content at \"" + op->key + "\" is not of the requested type");
    co_return result;
}

template <class R>
tasks::Task<R> AwaitValue(std::shared_ptr<ValueOperation<R>> op) {
    if (!op) throw InvalidOperationException("Attempting to use an invalid operation handle");
    co_await op->Finished();
    if (op->error) std::rethrow_exception(op->error);
    co_return op->value;
}

}  // namespace detail

}  // namespace tessaline::engine::content
