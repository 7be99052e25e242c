#pragma once
// Random picks from lists and the fluent With helpers. Draws come from one shared generator (ListRandom),
// seedable for tests: integers from [a, b), floats from [a, b] (both ends included).
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/exceptions.hpp"

namespace tessaline::foundation::utils {

class ListRandom {
public:
    static std::mt19937& Generator() {
        static std::mt19937 generator{std::random_device{}()};
        return generator;
    }
    static void Seed(std::uint32_t seed) { Generator().seed(seed); }
    // [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
    }
    // [min, max], both ends included.
    static float Range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.0f))(Generator());
    }
    // A test hook: when set, float draws come from it instead (gets the range, returns the draw).
    static std::function<float(float, float)>& FloatOverride() {
        static std::function<float(float, float)> fn;
        return fn;
    }
    static float DrawFloat(float min, float max) {
        return FloatOverride() ? FloatOverride()(min, max) : Range(min, max);
    }
};

class IWeightRandomInfo {
public:
    virtual ~IWeightRandomInfo() = default;
    virtual float Weight() const = 0;
};

class ListExtensions {
public:
    // Nothing for an empty list.
    template <class T>
    static std::optional<T> RandomObject(const std::vector<T>& list) {
        if (list.empty()) return std::nullopt;
        return list[static_cast<std::size_t>(ListRandom::Range(0, static_cast<int>(list.size())))];
    }

    // Weighted pick (T is a pointer-like holder of an IWeightRandomInfo). The first item whose running weight
    // sum exceeds a draw from [0, total]; a draw exactly on the total gives the last item of positive weight.
    // Nothing when the list is empty or every weight is 0.
    template <class P>
    static P RandomObjectWithWeight(const std::vector<P>& list) {
        std::vector<float> cumulative;
        cumulative.reserve(list.size());
        float total = 0.0f;
        for (const auto& item : list) {
            total += item ? item->Weight() : 0.0f;
            cumulative.push_back(total);
        }
        if (list.empty() || total <= 0.0f) return P{};
        const float r = ListRandom::DrawFloat(0.0f, total);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (cumulative[i] > r) return list[i];
        }
        for (std::size_t i = list.size(); i-- > 0;) {
            if (list[i] && list[i]->Weight() > 0.0f) return list[i];
        }
        return P{};
    }

    // Reorders in place by repeated random picks; the same items, duplicates included.
    template <class T>
    static void Mix(std::vector<T>& list) {
        std::vector<T> copy = list;
        list.clear();
        while (!copy.empty()) {
            const auto index = static_cast<std::size_t>(ListRandom::Range(0, static_cast<int>(copy.size())));
            list.push_back(copy[index]);
            copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
};

class BuilderTemplateExtensions {
public:
    template <class T>
    static T& With(T& self, const std::function<void(T&)>& set) {
        if (!set) throw engine::ArgumentNullException("set");
        set(self);
        return self;
    }
    // `when` is always evaluated; `apply` runs when it holds and is given.
    template <class T>
    static T& With(T& self, const std::function<void(T&)>& apply, const std::function<bool()>& when) {
        if (!when) throw engine::ArgumentNullException("when");
        if (when() && apply) apply(self);
        return self;
    }
    template <class T>
    static T& With(T& self, const std::function<void(T&)>& apply, bool when) {
        if (when && apply) apply(self);
        return self;
    }
};

struct CommonKeys {
    static constexpr const char* LAST_LEVEL_POS = "last_level_pos";
};

struct CommonDefineSymbols {
    static constexpr const char* ADS_USAGE = "ADS_USAGE";
};

}  // namespace tessaline::foundation::utils
