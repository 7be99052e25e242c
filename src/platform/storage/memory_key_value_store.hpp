#pragma once
// In-memory key-value store for tests and for running without a data folder. Counts writes and flushes so
// tests can see what a caller wrote and when it flushed.
#include <map>
#include <optional>
#include <variant>

#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::platform::storage {

class MemoryKeyValueStore : public IKeyValueStore {
public:
    using Value = std::variant<std::int32_t, float, std::string>;

    bool HasKey(std::string_view key) const override;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    bool HoldsString(std::string_view key, std::string_view value) const override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    bool Flush() override;
    bool IsReadOnly() const override { return _readOnly; }

    // Stands in for a store whose file cannot be written (Flush then returns false).
    void SetReadOnly(bool readOnly) { _readOnly = readOnly; }

    // Test helpers.
    int WriteCount() const { return _writeCount; }  // sets, deletes and delete-alls
    int FlushCount() const { return _flushCount; }
    std::size_t Size() const { return _values.size(); }
    std::optional<Value> Raw(std::string_view key) const;

private:
    std::map<std::string, Value, std::less<>> _values;
    int _writeCount = 0;
    int _flushCount = 0;
    bool _readOnly = false;
};

}  // namespace tessaline::platform::storage
