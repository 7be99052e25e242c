#pragma once
// A 64-bit float kept as a text entry in the invariant form: "." as decimal point, no group separators, at
// most 15 significant digits, exponent form "1E+20" / "1E-05" outside -5 < exponent < 15 (as .NET's G15). A
// text that does not parse reads as the default (the text stays until the next write). The default is given
// as a 32-bit float and widened.
#include <optional>
#include <string>
#include <string_view>

#include "foundation/utils/prefs/prefs_data.hpp"

namespace tessaline::foundation::utils {

class PrefsDouble : public PrefsData<double> {
public:
    PrefsDouble(std::shared_ptr<platform::storage::IKeyValueStore> store, std::string key, float defaultValue)
        : PrefsData(std::move(store), std::move(key), static_cast<double>(defaultValue)) {}

    static std::string ToInvariantText(double value);
    // Accepts the invariant form with surrounding blanks and a leading sign.
    static std::optional<double> ParseInvariant(std::string_view text);

protected:
    double GetSavedValue(const double& defaultValue) override;
    void SaveValue() override { Store().SetString(key, ToInvariantText(Value())); }
    bool IsEqual(const double& val) override { return Value() == val; }
};

}  // namespace tessaline::foundation::utils
