#pragma once
// Vibration presets, played when the player's haptic switch (User::HapticState) and the live
// haptic_config.enable are both on; both are read on every Play. HapticService::Instance() is the one
// process-wide handle, set by the first Initialize() while no service is set; it does not own the service, so
// it empties when the service's context goes.
#include <memory>

#include "app/bootstrap/i_haptic_startup.hpp"
#include "app/config/config_providers_fwd.hpp"
#include "app/save/user_fwd.hpp"
#include "engine/di/deps.hpp"
#include "platform/sdk/haptics/haptics_sdk.hpp"

namespace tessaline::app::device {

enum class HapticType {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
};

// The preset for a value 0..8; false for any other value.
bool TryGetHapticPreset(HapticType type, platform::sdk::haptics::HapticPreset& preset);

class IHapticService {
public:
    virtual ~IHapticService() = default;
    virtual void Initialize() = 0;
    virtual bool SettingsVibrateState() = 0;
    virtual void Play(HapticType hapticType) = 0;
    virtual void SetHapticState(bool state) = 0;
};

// Also serves the start-up step's IHapticStartup port.
class HapticService : public IHapticService,
                      public bootstrap::IHapticStartup,
                      public std::enable_shared_from_this<HapticService> {
public:
    using Dependencies = engine::di::Deps<save::User, config::HapticConfigProvider, platform::sdk::haptics::HapticsSdk>;
    HapticService(std::shared_ptr<save::User> user, std::shared_ptr<config::HapticConfigProvider> config,
                  std::shared_ptr<platform::sdk::haptics::HapticsSdk> sdk);

    // Sets Instance() to this service unless a live one is already set (the service must be owned by a
    // shared_ptr). Initialises the preset library once.
    void Initialize() override;
    bool SettingsVibrateState() override;
    void Play(HapticType hapticType) override;
    void SetHapticState(bool state) override;

    // Null until the first Initialize(), and once that service is gone.
    static std::shared_ptr<IHapticService> Instance();
    // Drops the handle (process shutdown and tests).
    static void ClearInstance();

private:
    std::shared_ptr<save::User> _user;
    std::shared_ptr<config::HapticConfigProvider> _config;
    std::shared_ptr<platform::sdk::haptics::HapticsSdk> _sdk;
    bool _sdkInitialized = false;
};

}  // namespace tessaline::app::device
