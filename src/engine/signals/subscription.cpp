/*
 * Hands out process-wide handler ids, counting from 1 so that 0 can mark an empty Subscription.
 */
#include "engine/signals/subscription.hpp"

#include <atomic>

namespace tessaline::engine::signals::detail {

SubscriptionId NextSubscriptionId() noexcept {
    static std::atomic<SubscriptionId> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace tessaline::engine::signals::detail
