#pragma once
// A text entry; the default when the key is absent. Equality is ordinal.
#include "foundation/utils/prefs/prefs_data.hpp"

namespace tessaline::foundation::utils {

class PrefsString : public PrefsData<std::string> {
public:
    PrefsString(std::shared_ptr<platform::storage::IKeyValueStore> store, std::string key, std::string defaultValue)
        : PrefsData(std::move(store), std::move(key), std::move(defaultValue)) {}

protected:
    std::string GetSavedValue(const std::string& defaultValue) override {
        return Store().HasKey(key) ? Store().GetString(key, defaultValue) : defaultValue;
    }
    void SaveValue() override { Store().SetString(key, Value()); }
    bool IsEqual(const std::string& val) override { return Value() == val; }
};

}  // namespace tessaline::foundation::utils
