#pragma once
// A boolean kept as an integer entry: 1 for true, 0 for false. A present entry reads true exactly when it
// holds 1 (any other integer reads false); an absent one gives the default.
#include "foundation/utils/prefs/prefs_data.hpp"

namespace tessaline::foundation::utils {

class PrefsBool : public PrefsData<bool> {
public:
    PrefsBool(std::shared_ptr<platform::storage::IKeyValueStore> store, std::string key, bool defaultValue)
        : PrefsData(std::move(store), std::move(key), defaultValue) {}

protected:
    bool GetSavedValue(const bool& defaultValue) override {
        return Store().HasKey(key) ? Store().GetInt(key, 0) == 1 : defaultValue;
    }
    void SaveValue() override { Store().SetInt(key, Value() ? 1 : 0); }
    bool IsEqual(const bool& val) override { return Value() == val; }
};

}  // namespace tessaline::foundation::utils
