/*
 * Binds the cached preference to the store's integer calls, so loading, comparing and saving work
 * on the number itself with no text conversion.
 */
#pragma once
// A 32-bit integer entry; the default when the key is absent.
#include <cstdint>

#include "foundation/utils/prefs/prefs_data.hpp"

namespace tessaline::foundation::utils {

class PrefsInt : public PrefsData<std::int32_t> {
public:
    PrefsInt(std::shared_ptr<platform::storage::IKeyValueStore> store, std::string key, std::int32_t defaultValue)
        : PrefsData(std::move(store), std::move(key), defaultValue) {}

protected:
    std::int32_t GetSavedValue(const std::int32_t& defaultValue) override {
        // Presence of the key decides, not the number, so a stored 0 is returned as 0.
        return Store().HasKey(key) ? Store().GetInt(key, defaultValue) : defaultValue;
    }
    void SaveValue() override { Store().SetInt(key, Value()); }
    bool IsEqual(const std::int32_t& val) override { return Value() == val; }
};

}  // namespace tessaline::foundation::utils
