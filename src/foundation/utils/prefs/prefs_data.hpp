#pragma once
// One typed value under one key of the key-value store, read at the first access and written back when given
// a different value. A write does not flush the store; it becomes durable at the store's next flush.
//
// - Value() / ReactiveValue() / SetValue() load first when needed (GetSavedValue with the default); later
//   accesses use the cached observable only, so another instance's writes are not seen.
// - SetValue does nothing when IsEqual holds; otherwise it sets the observable (subscribers are told) and
//   writes the key.
// - Changing the value through ReactiveValue() writes nothing.
// Main thread only; the store must outlive the instance.
#include <memory>
#include <string>
#include <utility>

#include "engine/signals/observable.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::foundation::utils {

template <class T>
class PrefsData {
public:
    PrefsData(std::shared_ptr<platform::storage::IKeyValueStore> store, std::string key, T defaultValue)
        : _default_value(std::move(defaultValue)), key(std::move(key)), _store(std::move(store)) {}
    virtual ~PrefsData() = default;
    PrefsData(const PrefsData&) = delete;
    PrefsData& operator=(const PrefsData&) = delete;

    engine::signals::Observable<T>& ReactiveValue() {
        Load();
        return *_property;
    }

    const T& Value() {
        Load();
        return _property->Value();
    }

    void SetValue(T value) {
        Load();
        if (IsEqual(value)) return;
        _property->SetValue(std::move(value));
        SaveValue();
    }

    const std::string& Key() const { return key; }

protected:
    virtual T GetSavedValue(const T& defaultValue) = 0;
    // Writes the current Value() under the key.
    virtual void SaveValue() = 0;
    virtual bool IsEqual(const T& val) = 0;

    // Replaces the observable without reading or writing the store; earlier subscribers are not carried over.
    void InitProperty(T value) { _property = std::make_unique<engine::signals::Observable<T>>(std::move(value)); }

    platform::storage::IKeyValueStore& Store() const { return *_store; }

    std::unique_ptr<engine::signals::Observable<T>> _property;
    const T _default_value;
    const std::string key;

private:
    void Load() {
        if (!_property) InitProperty(GetSavedValue(_default_value));
    }

    std::shared_ptr<platform::storage::IKeyValueStore> _store;
};

}  // namespace tessaline::foundation::utils
