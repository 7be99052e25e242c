#pragma once
// The order of durable writes between two stores that each write on a thread of their own: a change the
// following store takes after a write of the leading one reaches its file only once that write has (a record
// a saved document names is in its file before the document).
//
// The leading store hands out a ticket per write on the main thread and marks it done on its writer, in ticket
// order, whether the write succeeded or failed; every ticket handed out is marked done, at the latest when the
// leading store closes.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tessaline::platform::storage {

class WriteOrder {
public:
    // Main thread: the ticket of a new write of the leading store.
    std::uint64_t Queue() { return _queued.fetch_add(1, std::memory_order_acq_rel) + 1; }
    // The tickets handed out so far.
    std::uint64_t Queued() const { return _queued.load(std::memory_order_acquire); }
    // Every write up to this ticket is done.
    std::uint64_t Done() const { return _done.load(std::memory_order_acquire); }
    // Leading store's writer: the writes up to ticket are done.
    void MarkDone(std::uint64_t ticket) {
        {
            std::lock_guard lock(_mutex);
            _done.store(ticket, std::memory_order_release);
        }
        _changed.notify_all();
    }
    // Waits until the writes up to ticket are done.
    void WaitFor(std::uint64_t ticket) const {
        if (Done() >= ticket) return;
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return Done() >= ticket; });
    }

private:
    std::atomic<std::uint64_t> _queued{0};
    std::atomic<std::uint64_t> _done{0};
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
};

}  // namespace tessaline::platform::storage
