#pragma once
// The key-value store: small typed values under text keys, kept across launches.
//
// Contract:
// - Each key holds one value of one type (32-bit int, 32-bit float or text). A read with another type than
//   the stored one returns the given default (an int read of a text key gives the default); a set of another type
//   replaces the value and its type.
// - Reads see every earlier set at once. A store may write to its file behind the caller (in the order of the
//   calls); WaitForWrites says when every earlier set has reached it.
// - Thread: main thread only; no locking.
// - Keys and texts are arbitrary bytes (UTF-8 expected); texts may be large (hundreds of KB).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessaline::platform::storage {

class WriteOrder;

class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;

    virtual bool HasKey(std::string_view key) const = 0;

    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;

    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;

    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // True when the key holds a text equal to value (no copy of a large text, where the store can avoid it).
    virtual bool HoldsString(std::string_view key, std::string_view value) const {
        // The default differs from value, so a key of another type never matches.
        return HasKey(key) && GetString(key, value.empty() ? std::string_view("\x01") : std::string_view()) == value;
    }

    // Removing an absent key does nothing.
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Makes every earlier set durable (survives a power loss, not only a killed process), and waits for it.
    // Returns false (and logs) when the data could not be made durable.
    virtual bool Flush() = 0;
    // As Flush, without waiting where the store writes behind the caller: a failure is logged by the store.
    virtual void FlushInBackground() { Flush(); }
    // Waits until every earlier set, delete and flush has reached the file: a set then survives a killed
    // process. Nothing to wait for where the store writes on the calling thread.
    virtual void WaitForWrites() {}
    // Later sets and deletes reach the file only after the writes `leading` has handed out tickets for before
    // them (see write_order.hpp). Nothing to do where the store writes on the calling thread.
    virtual void WriteAfter(std::shared_ptr<const WriteOrder> leading) { (void)leading; }

    // True when nothing set in this run can be saved (the data folder cannot be written, or no file could
    // be used at all): the values read at start are served and sets work, in memory only. Fixed at start.
    virtual bool IsReadOnly() const = 0;
    // True while what is set does not reach the file: the store is read-only, or a write or flush failed (full
    // disk, a lock held elsewhere) and none has succeeded since. Any thread may ask.
    virtual bool IsFailingToSave() const { return IsReadOnly(); }
};

}  // namespace tessaline::platform::storage
