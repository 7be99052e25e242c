#pragma once
// Analytics parameter values and the ordered parameter dictionary every destination receives. A value is typed
// (none, text, boolean, 8-bit unsigned, 16-, 32- or 64-bit signed, 32- or 64-bit float, or a decimal given as
// its text); the dictionary keeps its keys in insertion order.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tessaline::app::ports::analytics {

// A decimal number as locale-free text ("4.99").
struct Decimal {
    std::string text;
    bool operator==(const Decimal&) const = default;
};

using AnalyticsValue = std::variant<std::monostate, std::string, bool, std::uint8_t, std::int16_t, std::int32_t,
                                    std::int64_t, float, double, Decimal>;

class AnalyticsParams {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    AnalyticsParams() = default;
    AnalyticsParams(std::initializer_list<Entry> entries) {
        for (const auto& e : entries) Add(e.first, e.second);
    }

    // Adds only when the key is not yet present (the first value of a key wins); answers whether it was added.
    bool Add(const std::string& key, AnalyticsValue value) {
        if (Find(key)) return false;
        _entries.emplace_back(key, std::move(value));
        return true;
    }
    // Replaces the value of the key, or appends it.
    void Set(const std::string& key, AnalyticsValue value) {
        for (auto& e : _entries) {
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        }
        _entries.emplace_back(key, std::move(value));
    }
    const AnalyticsValue* Find(const std::string& key) const {
        for (const auto& e : _entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    bool Contains(const std::string& key) const { return Find(key) != nullptr; }
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void clear() { _entries.clear(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        keys.reserve(_entries.size());
        for (const auto& e : _entries) keys.push_back(e.first);
        return keys;
    }
    bool operator==(const AnalyticsParams&) const = default;

private:
    std::vector<Entry> _entries;
};

// The value's text form, the same in every locale: none "NULL", booleans "True"/"False", integers in decimal,
// floats with a decimal point (shortest text that reads back to the same value), a decimal its text.
std::string ValueText(const AnalyticsValue& value);
// A float as the facade writes it ("12.5", "3").
std::string FloatText(double value);
std::string FloatText(float value);
inline const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace tessaline::app::ports::analytics
