#pragma once
// A date and time kept as the decimal text of its 64-bit binary form (DateTime::ToBinary). A local date keeps
// its instant across a change of time zone and reads back in the clock's current zone.
//
// - Absent key: the default's binary form is written at once, at the first read, and the default is returned.
// - A text that is not a decimal 64-bit integer, or whose binary form is out of range, is handled as an
//   absent key (the default is returned and written) with a logged warning, instead of failing the caller.
// - Equality compares the instant in ticks, not the kind.
#include <memory>

#include "foundation/utils/prefs/prefs_data.hpp"
#include "platform/time/date_time.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::foundation::utils {

class PrefsDate : public PrefsData<platform::time::DateTime> {
public:
    PrefsDate(std::shared_ptr<platform::storage::IKeyValueStore> store, std::shared_ptr<platform::time::IClock> clock,
              std::string key, platform::time::DateTime defaultValue)
        : PrefsData(std::move(store), std::move(key), defaultValue), _clock(std::move(clock)) {}

protected:
    platform::time::DateTime GetSavedValue(const platform::time::DateTime& defaultValue) override;
    void SaveValue() override;
    bool IsEqual(const platform::time::DateTime& val) override { return Value().Ticks() == val.Ticks(); }

private:
    void Write(const platform::time::DateTime& value);

    std::shared_ptr<platform::time::IClock> _clock;
};

}  // namespace tessaline::foundation::utils
