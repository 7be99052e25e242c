#pragma once
// A process-wide pool of reusable dictionaries per key/value type pair. Created at first use with 5 empty
// dictionaries of capacity 20; Get pops the most recently returned one (or makes a new one when empty),
// Return empties a dictionary, keeping its capacity, and keeps it for good. Get and Return are safe from any
// thread; a borrowed dictionary belongs to its borrower until returned.
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/exceptions.hpp"

namespace tessaline::foundation::utils::pools {

template <class TKey, class TValue>
class DictionaryPool {
public:
    using Dictionary = std::unordered_map<TKey, TValue>;
    static constexpr size_t InitialCount = 5;
    static constexpr size_t InitialCapacity = 20;

    static std::unique_ptr<Dictionary> Get() {
        auto& pool = Pool();
        {
            std::lock_guard lock(pool.mutex);
            if (!pool.stack.empty()) {
                auto dictionary = std::move(pool.stack.back());
                pool.stack.pop_back();
                return dictionary;
            }
        }
        return MakeNew();
    }

    // A null dictionary throws engine::ArgumentNullException naming "dictionary".
    static void Return(std::unique_ptr<Dictionary> dictionary) {
        if (!dictionary) throw engine::ArgumentNullException("Value cannot be null. (Parameter 'dictionary')");
        dictionary->clear();
        auto& pool = Pool();
        std::lock_guard lock(pool.mutex);
        pool.stack.push_back(std::move(dictionary));
    }

    // How many dictionaries wait in the pool.
    static size_t Available() {
        auto& pool = Pool();
        std::lock_guard lock(pool.mutex);
        return pool.stack.size();
    }

private:
    struct State {
        std::mutex mutex;
        std::vector<std::unique_ptr<Dictionary>> stack;
        State() {
            for (size_t i = 0; i < InitialCount; ++i) stack.push_back(MakeNew());
        }
    };
    static State& Pool() {
        static State state;
        return state;
    }
    static std::unique_ptr<Dictionary> MakeNew() {
        auto dictionary = std::make_unique<Dictionary>();
        dictionary->reserve(InitialCapacity);
        return dictionary;
    }
};

}  // namespace tessaline::foundation::utils::pools
