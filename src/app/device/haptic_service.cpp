/*
 * Plays vibration presets behind two switches and publishes one live service through a static weak
 * handle. Initialize readies the SDK once and then claims the handle if it is free; Play checks
 * its dependencies and both switches before it converts the type and calls the SDK. A null
 * dependency turns the calls that need it into no-ops.
 */
#include "app/device/haptic_service.hpp"

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::app::device {
namespace logging = foundation::logging;
using platform::sdk::haptics::HapticPreset;

namespace {
// Weak: the handle never keeps the service (and the player save it holds) beyond its context.
std::weak_ptr<IHapticService>& Handle() {
    static std::weak_ptr<IHapticService> handle;
    return handle;
}
}  // namespace

bool TryGetHapticPreset(HapticType type, HapticPreset& preset) {
    const int value = static_cast<int>(type);
    // With presets ending at 8, a value of 9 or -1 returns false and leaves `preset` untouched.
    if (value < 0 || value > static_cast<int>(HapticPreset::SoftImpact)) return false;
    // HapticType and HapticPreset list the presets in the same order.
    preset = static_cast<HapticPreset>(value);
    return true;
}

HapticService::HapticService(std::shared_ptr<save::User> user, std::shared_ptr<config::HapticConfigProvider> config,
                             std::shared_ptr<platform::sdk::haptics::HapticsSdk> sdk)
    : _user(std::move(user)), _config(std::move(config)), _sdk(std::move(sdk)) {}

void HapticService::Initialize() {
    // Done before the handle is looked at, so a second service still readies its SDK while another
    // one holds the handle.
    if (_sdk && !_sdkInitialized) {
        _sdk->Initialize();
        _sdkInitialized = true;
    }
    if (!Handle().expired()) return;
    // Unlike shared_from_this, this gives null instead of throwing when no shared_ptr owns the
    // service.
    auto self = weak_from_this().lock();
    if (!self) {
        logging::LogWarning(logging::LogManager::GetLogger<HapticService>(),
                            "HapticService is not owned by a shared_ptr; the shared handle stays empty.");
        return;
    }
    Handle() = self;
}

bool HapticService::SettingsVibrateState() { return _user && _user->HapticState(); }

void HapticService::Play(HapticType hapticType) {
    if (!_user || !_config || !_sdk) return;
    if (!_user->HapticState() || !_config->GetConfigInstance().Enable()) return;
    HapticPreset preset;
    if (TryGetHapticPreset(hapticType, preset)) _sdk->Play(preset);
}

void HapticService::SetHapticState(bool state) {
    if (_user) _user->SetHapticState(state);
}

std::shared_ptr<IHapticService> HapticService::Instance() { return Handle().lock(); }
void HapticService::ClearInstance() { Handle().reset(); }

}  // namespace tessaline::app::device
