#pragma once
// Event<Args...>: a synchronous multicast event.
//
// Delivery rules (shared by the signal bus and Observable):
// - Invoke calls the handlers in order (ascending `order`, then subscription order) and returns after the last.
// - It runs over the handlers present when it started: handlers added during an Invoke are not called by it;
//   handlers removed during an Invoke (by an earlier handler) are skipped. Nested Invokes are allowed.
// - A handler that throws stops that Invoke; the error reaches the caller of Invoke.
// - Handlers are never destroyed while they run.
// Main thread only.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/signals/subscription.hpp"

namespace tessaline::engine::signals {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : impl_(std::make_shared<Impl>()) {}
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription Subscribe(Handler handler, int order = 0) {
        SubscriptionId id = impl_->Add(std::move(handler), order);
        return Subscription(std::weak_ptr<detail::SubscriptionOwner>(impl_), id);
    }
    // Removes a handler of this event by id; false when it is not subscribed here.
    bool Unsubscribe(SubscriptionId id) noexcept { return impl_->Remove(id); }
    // Removes the handler behind `s` if it belongs to this event; false otherwise (s is left untouched then).
    bool Unsubscribe(Subscription& s) noexcept {
        if (!s.BelongsTo(impl_.get())) return false;
        return s.Unsubscribe();
    }
    bool Contains(const Subscription& s) const noexcept { return s.BelongsTo(impl_.get()) && impl_->Contains(s.Id()); }

    void Invoke(Args... args) const {
        std::shared_ptr<Impl> keep = impl_;  // a handler may destroy the event's owner
        keep->Invoke(args...);
    }

    std::size_t Count() const noexcept { return impl_->Count(); }
    bool Empty() const noexcept { return Count() == 0; }
    void Clear() noexcept { impl_->Clear(); }

private:
    struct Entry {
        SubscriptionId id;
        int order;
        Handler fn;
        bool removed = false;
    };

    class Impl final : public detail::SubscriptionOwner {
    public:
        SubscriptionId Add(Handler fn, int order) {
            auto e = std::make_unique<Entry>(Entry{detail::NextSubscriptionId(), order, std::move(fn)});
            SubscriptionId id = e->id;
            if (firing_ > 0)
                added_.push_back(std::move(e));
            else
                Insert(std::move(e));
            return id;
        }

        bool Remove(SubscriptionId id) noexcept override {
            for (auto it = entries_.begin(); it != entries_.end(); ++it) {
                Entry& e = **it;
                if (e.id != id || e.removed) continue;
                if (firing_ > 0) {
                    e.removed = true;
                    dirty_ = true;
                } else {
                    entries_.erase(it);
                }
                return true;
            }
            for (auto it = added_.begin(); it != added_.end(); ++it) {
                if ((*it)->id == id) {
                    added_.erase(it);
                    return true;
                }
            }
            return false;
        }

        bool Contains(SubscriptionId id) const noexcept override {
            for (auto& e : entries_)
                if (e->id == id) return !e->removed;
            for (auto& e : added_)
                if (e->id == id) return true;
            return false;
        }

        std::size_t Count() const noexcept {
            std::size_t n = added_.size();
            for (auto& e : entries_) n += e->removed ? 0 : 1;
            return n;
        }

        void Clear() noexcept {
            added_.clear();
            if (firing_ > 0) {
                for (auto& e : entries_) e->removed = true;
                dirty_ = true;
            } else {
                entries_.clear();
            }
        }

        template <class... A>
        void Invoke(A&&... args) {
            if (entries_.empty()) return;
            ++firing_;
            struct Done {
                Impl& self;
                ~Done() {
                    if (--self.firing_ == 0) self.Settle();
                }
            } done{*this};
            const std::size_t n = entries_.size();
            for (std::size_t i = 0; i < n; ++i) {
                Entry* e = entries_[i].get();
                if (!e->removed) e->fn(args...);
            }
        }

    private:
        void Insert(std::unique_ptr<Entry> e) {
            auto pos = std::upper_bound(entries_.begin(), entries_.end(), e->order,
                                        [](int order, const std::unique_ptr<Entry>& x) { return order < x->order; });
            entries_.insert(pos, std::move(e));
        }
        void Settle() noexcept {
            if (dirty_) {
                entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                              [](const std::unique_ptr<Entry>& e) { return e->removed; }),
                               entries_.end());
                dirty_ = false;
            }
            auto added = std::move(added_);
            added_.clear();
            for (auto& e : added) Insert(std::move(e));
        }

        std::vector<std::unique_ptr<Entry>> entries_;
        std::vector<std::unique_ptr<Entry>> added_;
        int firing_ = 0;
        bool dirty_ = false;
    };

    std::shared_ptr<Impl> impl_;
};

}  // namespace tessaline::engine::signals
