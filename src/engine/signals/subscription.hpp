#pragma once
// Subscription: the handle of one handler on an Event, a signal channel or an Observable.
// Destroying it (or Unsubscribe()) removes the handler; it is movable, and safe to destroy after the source.
// Main thread only.
#include <cstdint>
#include <memory>
#include <utility>

namespace tessaline::engine::signals {

using SubscriptionId = std::uint64_t;

namespace detail {
class SubscriptionOwner {
public:
    virtual ~SubscriptionOwner() = default;
    // Removes the handler; false when it is not subscribed (any more).
    virtual bool Remove(SubscriptionId id) noexcept = 0;
    virtual bool Contains(SubscriptionId id) const noexcept = 0;
};
SubscriptionId NextSubscriptionId() noexcept;
}  // namespace detail

class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::SubscriptionOwner> owner, SubscriptionId id) noexcept
        : owner_(std::move(owner)), id_(id) {}
    Subscription(Subscription&& o) noexcept : owner_(std::move(o.owner_)), id_(std::exchange(o.id_, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Unsubscribe();
            owner_ = std::move(o.owner_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Unsubscribe(); }

    // Removes the handler; returns false when it was not subscribed. Idempotent.
    bool Unsubscribe() noexcept {
        bool removed = false;
        if (auto owner = owner_.lock()) removed = owner->Remove(id_);
        owner_.reset();
        id_ = 0;
        return removed;
    }
    bool IsActive() const noexcept {
        auto owner = owner_.lock();
        return owner && owner->Contains(id_);
    }
    SubscriptionId Id() const noexcept { return id_; }
    // True when this subscription belongs to the given owner.
    bool BelongsTo(const detail::SubscriptionOwner* owner) const noexcept {
        auto o = owner_.lock();
        return o && o.get() == owner;
    }

private:
    std::weak_ptr<detail::SubscriptionOwner> owner_;
    SubscriptionId id_ = 0;
};

}  // namespace tessaline::engine::signals
