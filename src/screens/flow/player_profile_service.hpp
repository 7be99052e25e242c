#pragma once
// The player's profile counters: build number, whole days since the first launch ("DayZero", written with now
// the first time it is read), counted level starts ("NumberOfStarts"), minutes of play ("Playtime") and
// completed purchases ("OfferCount"). A level load counts as a start only when the first tutorial is finished
// and not replayed from the settings; each counted start fires GameplaySignal.UpdatedNumberOfStarts.
#include <memory>
#include <optional>

#include "app/save/user_fwd.hpp"
#include "app/ports/profile/i_player_profile_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/signal_bus.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::screens {

class PlayerProfileService : public app::ports::profile::IPlayerProfileService {
public:
    static constexpr const char* kDayZeroKey = "DayZero";
    static constexpr const char* kNumberOfStartsKey = "NumberOfStarts";
    static constexpr const char* kPlaytimeKey = "Playtime";
    static constexpr const char* kOfferCountKey = "OfferCount";

    using Dependencies = engine::di::Deps<platform::storage::IKeyValueStore, platform::time::IClock, app::save::User,
                                          engine::signals::SignalBus>;
    // buildNumber: none reads the shipped build information.
    PlayerProfileService(std::shared_ptr<platform::storage::IKeyValueStore> store,
                         std::shared_ptr<platform::time::IClock> clock, std::shared_ptr<app::save::User> user,
                         std::shared_ptr<engine::signals::SignalBus> signalBus,
                         std::optional<int> buildNumber = std::nullopt);

    int BuildNumber() const override { return _buildNumber; }
    int OfferBothCount() const override { return _offerBothCount; }
    int NumberOfStarts() const override { return _numberOfStarts; }
    int Playtime() const override { return _playtime; }
    int DaysInGame() const override { return _daysInGame; }
    void Initialize() override;
    void SetPlaytime() override;
    void IncrementOfferBothCount() override;

private:
    void OnLevelLoaded();

    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<platform::time::IClock> _clock;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::optional<int> _buildNumberOverride;
    std::optional<engine::signals::Subscription> _levelLoaded;
    int _buildNumber = 0;
    int _offerBothCount = 0;
    int _numberOfStarts = 0;
    int _playtime = 0;
    int _daysInGame = 0;
};

}  // namespace tessaline::screens
