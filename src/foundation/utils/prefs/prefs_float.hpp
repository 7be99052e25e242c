#pragma once
// A 32-bit float entry; the default when the key is absent. Equality is exact.
#include "foundation/utils/prefs/prefs_data.hpp"

namespace tessaline::foundation::utils {

class PrefsFloat : public PrefsData<float> {
public:
    PrefsFloat(std::shared_ptr<platform::storage::IKeyValueStore> store, std::string key, float defaultValue)
        : PrefsData(std::move(store), std::move(key), defaultValue) {}

protected:
    float GetSavedValue(const float& defaultValue) override {
        return Store().HasKey(key) ? Store().GetFloat(key, defaultValue) : defaultValue;
    }
    void SaveValue() override { Store().SetFloat(key, Value()); }
    bool IsEqual(const float& val) override { return Value() == val; }
};

}  // namespace tessaline::foundation::utils
