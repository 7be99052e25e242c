/*
 * Compares the app's own version with the two remote ones and turns the result into the flags the
 * getters report. ShowUpdatePopup is the entry: it passes the configured texts to Decide, which
 * changes no state, and maps the outcome onto _show, _closed and _updatePopupForced. An optional
 * outcome also goes through ShownToday, which both reads and writes the stored day. Until
 * ShowUpdatePopup has run, the flags are false and carry no decision.
 */
#include "screens/flow/update_popup_service.hpp"

#include <charconv>

#include "app/config/config_providers.hpp"
#include "engine/core/application.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::screens {

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger<UpdatePopupService>(); }
}  // namespace

// An empty part is rejected, so "", "1..2" and "1.2." fail, and from_chars must consume the whole
// part, so "1.2b" fails too. "1.2" gives {1, 2, -1, -1} and "1.2.0" gives {1, 2, 0, -1}, which the
// defaulted comparison ranks higher.
std::optional<AppVersion> AppVersion::Parse(std::string_view text) {
    AppVersion version;
    int count = 0;
    size_t at = 0;
    while (true) {
        const size_t dot = text.find('.', at);
        const auto part = text.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at);
        // The count is tested before the write below, so a fifth part is refused and not stored
        // past the array's end.
        if (part.empty() || count == 4) return std::nullopt;
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (error != std::errc() || end != part.data() + part.size() || value < 0) return std::nullopt;
        version.parts[count++] = value;
        if (dot == std::string_view::npos) break;
        at = dot + 1;
    }
    if (count < 2) return std::nullopt;
    return version;
}

UpdatePopupService::UpdatePopupService(std::shared_ptr<app::config::UpdatePopupProvider> provider,
                                       std::shared_ptr<platform::storage::IKeyValueStore> store,
                                       std::shared_ptr<platform::time::IClock> clock, std::string appVersion)
    : _provider(std::move(provider)),
      _store(std::move(store)),
      _clock(std::move(clock)),
      _appVersion(appVersion.empty() ? engine::ApplicationVersion() : std::move(appVersion)) {}

UpdatePopupService::Outcome UpdatePopupService::Decide(const std::string& forcedText,
                                                       const std::string& optionalText) const {
    if (forcedText.empty() && optionalText.empty()) return Outcome::None;
    const auto a = AppVersion::Parse(_appVersion);
    const auto f = AppVersion::Parse(forcedText);
    const auto o = AppVersion::Parse(optionalText);
    if (!a) {
        LogWarning(Log(), "The app version \"{0}\" is not a version; no update request", _appVersion);
        return Outcome::None;
    }
    // Parse also fails on an empty text, so a version left unset is told apart here and raises no
    // warning.
    if ((!forcedText.empty() && !f) || (!optionalText.empty() && !o))
        LogWarning(Log(), "An update_popup version is not a version (forced \"{0}\", optional \"{1}\")", forcedText,
                   optionalText);
    const auto required = [&](const AppVersion& v) { return *a <= v; };
    if (!f || !o) {
        // Doubtful input never forces: a lone valid version asks at most optionally.
        const auto& lone = f ? f : o;
        return lone && required(*lone) ? Outcome::Optional : Outcome::None;
    }
    // The order of the tests matters. With A = 1.2, O = 1.2 and F = 1.3 the second test answers
    // Optional before F > O can force. With A = 1.2, O = 1.1 and F = 1.3 the fourth answers
    // Forced, and with A = 1.4 it answers None.
    if (*f == *o) return required(*f) ? Outcome::Optional : Outcome::None;
    if (*o == *a) return Outcome::Optional;
    if (*f == *a) return Outcome::Forced;
    if (*f > *o) return required(*f) ? Outcome::Forced : Outcome::None;
    return required(*o) ? Outcome::Optional : Outcome::None;
}

void UpdatePopupService::ShowUpdatePopup() {
    const auto& config = _provider->GetConfigInstance();
    switch (Decide(config.UpdatePopupForced(), config.UpdatePopup())) {
        case Outcome::None:
            _show = false;
            _closed = true;
            break;
        case Outcome::Forced:
            _updatePopupForced = true;
            _show = true;
            break;
        case Outcome::Optional: {
            _updatePopupForced = false;
            // Asked only for an optional request, because the call itself uses up the day's
            // showing.
            const bool shown = ShownToday();
            _show = !shown;
            _closed = shown;
            break;
        }
    }
}

bool UpdatePopupService::ShownToday() {
    if (_provider->GetConfigInstance().EveryTimeShow()) return false;
    const auto now = _clock->LocalNow();
    const auto stored = _store->GetString(PopupParameter, "");
    if (!stored.empty()) {
        const auto last = DecodeDate(stored, _clock->LocalZone());
        if (!last) LogWarning(Log(), "\"{0}\" holds no date; it is written anew", PopupParameter);
        // Calendar days are compared, not spans of 24 hours: 23:59 and 00:01 two minutes later are
        // different days.
        if (last && last->Year() == now.Year() && last->Month() == now.Month() && last->Day() == now.Day()) return true;
    }
    _store->SetString(PopupParameter, EncodeDate(now, _clock->LocalZone()));
    return false;
}

std::string UpdatePopupService::EncodeDate(const platform::time::DateTime& local,
                                           const platform::time::TimeZone& zone) {
    return std::to_string(
        platform::time::DateTime::SpecifyKind(local, platform::time::DateTimeKind::Local).ToBinary(zone));
}

std::optional<platform::time::DateTime> UpdatePopupService::DecodeDate(const std::string& text,
                                                                       const platform::time::TimeZone& zone) {
    std::int64_t value = 0;
    // The local marker in bit 63 makes the decimal text negative, so the value has to be read as
    // signed.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    auto date = platform::time::DateTime::TryFromBinary(value, zone);
    if (!date) return std::nullopt;
    // ShownToday compares with local time, so a date of another kind is converted first.
    return date->Kind() == platform::time::DateTimeKind::Local ? date : std::optional(date->ToLocalTime(zone));
}

}  // namespace tessaline::screens
