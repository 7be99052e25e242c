#pragma once
// Whether the game asks for a newer version at start-up, decided once from the remote section
// "update_popup" (F = `update_popup_forced`, O = `update_popup`) and the app's own version A. A version is
// two to four dot-separated non-negative integers compared from the left, an absent part ranking below any
// present one (1.2 < 1.2.0); v is required when A <= v. With F and O valid, the first rule that applies:
// F = O: optional if required; O = A: optional; F = A: forced; F > O: forced if F required; else optional if
// O required. A text that is not a version never yields a forced request: a lone valid version gives at most
// the optional request, and an invalid own version or no valid remote one gives none.
// The optional request shows at most once per local calendar day (unless `every_time_show`): the key-value
// text "popupUpdateShow" holds the last day it was found due, as the decimal of the 64-bit binary date form
// (bit 63 local marker, bits 0-61 UTC ticks); a text that does not decode counts as another day.
// Main thread only.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/config/config_providers_fwd.hpp"
#include "app/ports/update/i_update_popup_service.hpp"
#include "engine/di/deps.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::screens {

// 2 to 4 parts; -1 marks an absent part.
struct AppVersion {
    std::array<int, 4> parts{-1, -1, -1, -1};
    static std::optional<AppVersion> Parse(std::string_view text);
    auto operator<=>(const AppVersion&) const = default;
};

class UpdatePopupService : public app::ports::update::IUpdatePopupService {
public:
    static constexpr const char* PopupParameter = "popupUpdateShow";

    using Dependencies =
        engine::di::Deps<app::config::UpdatePopupProvider, platform::storage::IKeyValueStore, platform::time::IClock>;
    UpdatePopupService(std::shared_ptr<app::config::UpdatePopupProvider> provider,
                       std::shared_ptr<platform::storage::IKeyValueStore> store,
                       std::shared_ptr<platform::time::IClock> clock, std::string appVersion = {});

    bool UpdatePopupForced() const override { return _updatePopupForced; }
    bool Closed() const override { return _closed; }
    bool Show() const override { return _show; }
    void ShowUpdatePopup() override;
    void CloseDialog() override { _closed = true; }

    // The stored text of a local date-time, and back (none when it does not decode).
    static std::string EncodeDate(const platform::time::DateTime& local, const platform::time::TimeZone& zone);
    static std::optional<platform::time::DateTime> DecodeDate(const std::string& text,
                                                              const platform::time::TimeZone& zone);

private:
    enum class Outcome { None, Optional, Forced };
    Outcome Decide(const std::string& forced, const std::string& optional) const;
    bool ShownToday();

    std::shared_ptr<app::config::UpdatePopupProvider> _provider;
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<platform::time::IClock> _clock;
    std::string _appVersion;
    bool _updatePopupForced = false;
    bool _show = false;
    bool _closed = false;
};

}  // namespace tessaline::screens
