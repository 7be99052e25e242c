/*
 * Keeps the player's counters in memory and writes each change straight through to the key-value
 * store. Initialize must run before the counters are used: it loads the saved values and
 * subscribes to level loads, and an increment made earlier would start from zero and overwrite the
 * saved total. After that, level loads raise the start count by signal, while play minutes and
 * purchases are raised by direct calls.
 */
#include "screens/flow/player_profile_service.hpp"

#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "foundation/utils/build_info.hpp"
#include "foundation/utils/prefs/prefs_date.hpp"
#include "platform/time/time_span.hpp"

namespace tessaline::screens {

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger<PlayerProfileService>(); }
}  // namespace

PlayerProfileService::PlayerProfileService(std::shared_ptr<platform::storage::IKeyValueStore> store,
                                           std::shared_ptr<platform::time::IClock> clock,
                                           std::shared_ptr<app::save::User> user,
                                           std::shared_ptr<engine::signals::SignalBus> signalBus,
                                           std::optional<int> buildNumber)
    : _store(std::move(store)),
      _clock(std::move(clock)),
      _user(std::move(user)),
      _signalBus(std::move(signalBus)),
      _buildNumberOverride(buildNumber) {}

void PlayerProfileService::Initialize() {
    // A given build number wins and the build information is then not loaded; if loading finds
    // none, the number is 0.
    if (_buildNumberOverride) {
        _buildNumber = *_buildNumberOverride;
    } else {
        auto info = foundation::utils::BuildInfoProvider::LoadBuildInfo();
        _buildNumber = info ? info->BuildNumber : 0;
    }

    foundation::utils::PrefsDate dayZero(_store, _clock, kDayZeroKey, _clock->LocalNow());
    // Whole days between the two instants, so a time-zone or daylight-saving shift does not move the count.
    const auto elapsed = _clock->UtcNow() - _clock->ToUtc(dayZero.Value());
    // Integer division drops the part day: 47 hours give 1, 48 give 2. A clock set back before day
    // zero gives 0, not a negative count.
    _daysInGame = elapsed.Ticks() > 0 ? static_cast<int>(elapsed.Ticks() / platform::time::TimeSpan::TicksPerDay) : 0;

    _numberOfStarts = _store->GetInt(kNumberOfStartsKey, 0);
    _playtime = _store->GetInt(kPlaytimeKey, 0);
    // The stored count carries over between launches.
    _offerBothCount = _store->GetInt(kOfferCountKey, 0);

    // Subscribed last, so a level load adds to the restored count. A repeated Initialize rereads
    // the counters but keeps the existing subscription.
    if (!_levelLoaded)
        _levelLoaded = _signalBus->Subscribe<app::signals::GameplaySignal::LevelLoaded>([this] { OnLevelLoaded(); });
}

void PlayerProfileService::OnLevelLoaded() {
    if (!_user->IsTutorialFinished() || _user->IsTutorialFromSettings()) return;
    ++_numberOfStarts;
    _store->SetInt(kNumberOfStartsKey, _numberOfStarts);
    // Fired after the field and the store are updated, so a handler reading NumberOfStarts gets
    // the new count.
    _signalBus->Fire<app::signals::GameplaySignal::UpdatedNumberOfStarts>();
}

void PlayerProfileService::SetPlaytime() {
    // Takes no value: each call adds one minute, and Playtime::Step makes that call once per
    // counted minute.
    ++_playtime;
    _store->SetInt(kPlaytimeKey, _playtime);
    foundation::logging::LogInformation(Log(), "playtime {0}", _playtime);
}

void PlayerProfileService::IncrementOfferBothCount() {
    ++_offerBothCount;
    _store->SetInt(kOfferCountKey, _offerBothCount);
}

}  // namespace tessaline::screens
