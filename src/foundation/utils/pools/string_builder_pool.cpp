/*
 * Lends out strings whose buffers outlive a single use, so repeated text building needs fewer
 * allocations. One stack behind a mutex serves the whole process; ownership moves out through Get
 * and back in through Return, and a string that never comes back is freed by its holder.
 */
#include "foundation/utils/pools/string_builder_pool.hpp"

#include <mutex>
#include <vector>

#include "engine/core/exceptions.hpp"

namespace tessaline::foundation::utils::pools {

namespace {
std::unique_ptr<std::string> MakeNew() {
    auto builder = std::make_unique<std::string>();
    builder->reserve(StringBuilderPool::InitialCapacity);
    return builder;
}
struct State {
    std::mutex mutex;
    std::vector<std::unique_ptr<std::string>> stack;
    State() {
        for (size_t i = 0; i < StringBuilderPool::InitialCount; ++i) stack.push_back(MakeNew());
    }
};
State& Pool() {
    static State state;
    return state;
}
}  // namespace

std::unique_ptr<std::string> StringBuilderPool::Get() {
    auto& pool = Pool();
    {
        std::lock_guard lock(pool.mutex);
        if (!pool.stack.empty()) {
            auto builder = std::move(pool.stack.back());
            pool.stack.pop_back();
            return builder;
        }
    }
    // Runs after the lock is released, so allocating for an empty stack does not hold up other
    // threads.
    return MakeNew();
}

void StringBuilderPool::Return(std::unique_ptr<std::string> stringBuilder) {
    if (!stringBuilder) throw engine::ArgumentNullException("Value cannot be null. (Parameter 'stringBuilder')");
    // Needs no lock: ownership has already moved into this call, and the stack cannot hand the
    // string out before the push below.
    stringBuilder->clear();
    auto& pool = Pool();
    std::lock_guard lock(pool.mutex);
    pool.stack.push_back(std::move(stringBuilder));
}

size_t StringBuilderPool::Available() {
    auto& pool = Pool();
    std::lock_guard lock(pool.mutex);
    return pool.stack.size();
}

}  // namespace tessaline::foundation::utils::pools
