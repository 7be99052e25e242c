/*
 * Keeps typed values in an ordered map of variants, where the alternative a variant holds is the
 * stored type. Sets and deletes act on the map at once and count as writes even when they change
 * nothing. Read-only mode does not stop them; it makes Flush answer false.
 */
#include "platform/storage/memory_key_value_store.hpp"

namespace tessaline::platform::storage {

namespace {
template <class T, class Map>
T Read(const Map& values, std::string_view key, T defaultValue) {
    // The map's transparent comparator takes the view as it is, so a lookup builds no key string.
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    // No conversion between types: after SetInt("a", 5), GetFloat("a", 1.0f) gives 1.0f, not 5.0f.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

template <class Map, class V>
void Write(Map& values, std::string_view key, V&& value) {
    auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), std::forward<V>(value));
    } else {
        // Assigning a whole variant replaces the type along with the value; the key string is
        // built only for a new entry.
        it->second = std::forward<V>(value);
    }
}
}  // namespace

bool MemoryKeyValueStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

std::int32_t MemoryKeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    return Read<std::int32_t>(_values, key, defaultValue);
}

void MemoryKeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    Write(_values, key, Value(value));
    ++_writeCount;
}

float MemoryKeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    return Read<float>(_values, key, defaultValue);
}

void MemoryKeyValueStore::SetFloat(std::string_view key, float value) {
    Write(_values, key, Value(value));
    ++_writeCount;
}

std::string MemoryKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    // Does its own lookup because Read would first copy the default into a string, even when the
    // key is found.
    auto it = _values.find(key);
    if (it == _values.end()) return std::string(defaultValue);
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

bool MemoryKeyValueStore::HoldsString(std::string_view key, std::string_view value) const {
    auto it = _values.find(key);
    if (it == _values.end()) return false;
    // Compares in place; a missing key or another type is false even for an empty value.
    const auto* v = std::get_if<std::string>(&it->second);
    return v && *v == value;
}

void MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
    Write(_values, key, Value(std::string(value)));
    ++_writeCount;
}

void MemoryKeyValueStore::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it != _values.end()) _values.erase(it);
    ++_writeCount;
}

void MemoryKeyValueStore::DeleteAll() {
    _values.clear();
    ++_writeCount;
}

bool MemoryKeyValueStore::Flush() {
    // Counted before the read-only check, so failed flushes count too.
    ++_flushCount;
    return !_readOnly;
}

std::optional<MemoryKeyValueStore::Value> MemoryKeyValueStore::Raw(std::string_view key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

}  // namespace tessaline::platform::storage
