/*
 * Keeps a date as decimal text and rebuilds it in the clock's local zone. The fallback on reading
 * and an ordinary save share one write path, so both leave the same format in the store.
 */
#include "foundation/utils/prefs/prefs_date.hpp"

#include <charconv>
#include <string>

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::foundation::utils {

using platform::time::DateTime;

namespace {
std::optional<std::int64_t> ParseInt64(std::string_view text) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12x" stops at the x and is refused, as is a number beyond
    // 64 bits.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}
}  // namespace

DateTime PrefsDate::GetSavedValue(const DateTime& defaultValue) {
    if (Store().HasKey(key)) {
        std::string text = Store().GetString(key);
        if (auto binary = ParseInt64(text)) {
            if (auto date = DateTime::TryFromBinary(*binary, _clock->LocalZone())) return *date;
        }
        logging::LogWarning(logging::LogManager::GetLogger<PrefsDate>(),
                            "[PrefsDate] Unreadable date under \"{0}\": \"{1}\"; the default is used", key, text);
    }
    // Writes the argument directly. SaveValue would ask for Value(), which has no observable yet
    // during a load and would start the same load again without end.
    Write(defaultValue);
    return defaultValue;
}

void PrefsDate::SaveValue() { Write(Value()); }

void PrefsDate::Write(const DateTime& value) {
    Store().SetString(key, std::to_string(value.ToBinary(_clock->LocalZone())));
}

}  // namespace tessaline::foundation::utils
