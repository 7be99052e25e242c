#pragma once
// Collection operations used all over the game code.
//
// An "absent" sequence is a null pointer (or an empty optional); texts count as sequences of characters.
// Shuffles draw from std::mt19937: seeded when a seed is given (the same seed gives the same order within one
// build), else from std::random_device.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <optional>
#include <queue>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/exceptions.hpp"

namespace tessaline::app::utils {

class CollectionsExtensions {
public:
    template <class R>
    requires(!std::is_pointer_v<R>) static bool IsEmpty(const R& range) { return std::begin(range) == std::end(range); }
    // A null pointer throws engine::ArgumentNullException.
    template <class R>
    static bool IsEmpty(const R* range) {
        if (!range) throw engine::ArgumentNullException("Value cannot be null. (Parameter 'source')");
        return IsEmpty(*range);
    }

    template <class R>
    requires(!std::is_pointer_v<R>) static bool IsNullOrEmpty(const R& range) { return IsEmpty(range); }
    template <class R>
    static bool IsNullOrEmpty(const R* range) {
        return range == nullptr || IsEmpty(*range);
    }
    template <class R>
    static bool IsNullOrEmpty(const std::optional<R>& range) {
        return !range || IsEmpty(*range);
    }
    static bool IsNullOrEmpty(const char* text) { return text == nullptr || *text == '\0'; }

    // For each item of `other` in order, removes the first equal item of `list`; `other` being `list` empties it.
    template <class T>
    static void ExceptWith(std::vector<T>& list, const std::vector<T>& other) {
        if (list.empty()) return;
        if (&list == &other) {
            list.clear();
            return;
        }
        for (const T& item : other) {
            auto it = std::find(list.begin(), list.end(), item);
            if (it != list.end()) list.erase(it);
        }
    }

    // An empty list throws engine::ArgumentOutOfRangeException naming "list" and stays unchanged.
    template <class T>
    static T PopFirst(std::vector<T>& list) {
        if (list.empty()) throw engine::ArgumentOutOfRangeException("The list is empty. (Parameter 'list')");
        T item = std::move(list.front());
        list.erase(list.begin());
        return item;
    }
    template <class T>
    static T PopLast(std::vector<T>& list) {
        if (list.empty()) throw engine::ArgumentOutOfRangeException("The list is empty. (Parameter 'list')");
        T item = std::move(list.back());
        list.pop_back();
        return item;
    }

    // Grids are indexed grid[first][second]. With n items and h = ceil(n / width), item i goes to
    // (i mod h, h - 1 - i div h): for square data the first h items fill the last row (second index h - 1).
    // The first size is `width` (or h when h is larger, so no item falls outside); unfilled cells keep T{}.
    template <class T>
    static std::vector<std::vector<T>> ToSquare(const std::vector<T>& flatArray, int width) {
        if (width <= 0) throw engine::ArgumentOutOfRangeException("width must be positive (Parameter 'width')");
        const size_t n = flatArray.size();
        const size_t h = (n + static_cast<size_t>(width) - 1) / static_cast<size_t>(width);
        std::vector<std::vector<T>> grid(std::max(static_cast<size_t>(width), h), std::vector<T>(h));
        for (size_t i = 0; i < n; ++i) grid[i % h][h - 1 - i / h] = flatArray[i];
        return grid;
    }

    // A quarter turn: the result has `height` cells along its first index and `width` along its second, with
    // result[i][k] = matrix[width - 1 - k][i]. A matrix smaller than width x height throws ArgumentException.
    template <class T>
    static std::vector<std::vector<T>> Rotate(const std::vector<std::vector<T>>& matrix, int width, int height) {
        if (width < 0 || height < 0 || matrix.size() < static_cast<size_t>(width))
            throw engine::ArgumentException("matrix is smaller than width x height (Parameter 'matrix')");
        for (int x = 0; x < width; ++x)
            if (matrix[x].size() < static_cast<size_t>(height))
                throw engine::ArgumentException("matrix is smaller than width x height (Parameter 'matrix')");
        std::vector<std::vector<T>> result(height, std::vector<T>(width));
        for (int i = 0; i < height; ++i)
            for (int k = 0; k < width; ++k) result[i][k] = matrix[width - 1 - k][i];
        return result;
    }

    // Every cell, the second index varying fastest.
    template <class T>
    static std::vector<T> Flatten(const std::vector<std::vector<T>>& squareArray) {
        std::vector<T> out;
        for (const auto& column : squareArray) out.insert(out.end(), column.begin(), column.end());
        return out;
    }

    // In place: while n > 1, draw k in [0, n), decrease n, swap items n and k.
    template <class T>
    static void Shuffle(std::vector<T>& list, std::optional<std::uint32_t> seed = std::nullopt) {
        std::mt19937 rng(seed ? *seed : std::random_device{}());
        size_t n = list.size();
        while (n > 1) {
            size_t k = std::uniform_int_distribution<size_t>(0, n - 1)(rng);
            --n;
            std::swap(list[n], list[k]);
        }
    }

    // The entries of `dictionary` in a random order of its keys (an insertion-ordered dictionary); values are
    // copied (shared when they are pointers).
    template <class Map>
    static std::vector<std::pair<typename Map::key_type, typename Map::mapped_type>> ShuffleDictionary(
        const Map& dictionary) {
        std::vector<typename Map::key_type> keys;
        for (const auto& entry : dictionary) keys.push_back(entry.first);
        Shuffle(keys);
        std::vector<std::pair<typename Map::key_type, typename Map::mapped_type>> out;
        out.reserve(keys.size());
        for (const auto& key : keys) {
            bool added = std::any_of(out.begin(), out.end(), [&](const auto& e) { return e.first == key; });
            if (!added) out.emplace_back(key, dictionary.at(key));
        }
        return out;
    }

    // Moves the head to the tail; an empty queue throws engine::InvalidOperationException.
    template <class T, class C>
    static void Rotate(std::queue<T, C>& queue) {
        if (queue.empty()) throw engine::InvalidOperationException("Queue empty.");
        T head = std::move(queue.front());
        queue.pop();
        queue.push(std::move(head));
    }

    // At most `elementsCount` items without repetition: each item gets a random non-negative 31-bit key,
    // items are stably ordered by it, and the first ones are taken.
    template <class T>
    static std::vector<T> SelectRandomElements(const std::vector<T>& list, int elementsCount) {
        std::mt19937 rng(std::random_device{}());
        std::uniform_int_distribution<std::int32_t> draw(0, INT32_MAX);
        std::vector<std::pair<std::int32_t, size_t>> keyed;
        keyed.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) keyed.emplace_back(draw(rng), i);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<T> out;
        size_t count = elementsCount < 0 ? 0 : std::min(list.size(), static_cast<size_t>(elementsCount));
        out.reserve(count);
        for (size_t i = 0; i < count; ++i) out.push_back(list[keyed[i].second]);
        return out;
    }
};

}  // namespace tessaline::app::utils
