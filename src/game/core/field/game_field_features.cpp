#include "game/core/field/game_field_features.hpp"

#include "app/content/screen_keys.hpp"
#include "engine/tasks/scheduler.hpp"

namespace tessaline::game::field {

namespace keys = app::content::screen_keys;

GameFieldFeatures::GameFieldFeatures(std::shared_ptr<app::states::IScreenFlow> screens,
                                     std::shared_ptr<app::device::IHapticService> haptic,
                                     std::shared_ptr<IPlusButtonInterstitialTickableService> interstitial)
    : _screens(std::move(screens)), _haptic(std::move(haptic)), _interstitial(std::move(interstitial)) {}

bool GameFieldFeatures::DialogsClosed() const {
    if (!_screens) return true;
    // The screens beside which the field takes no input.
    return !_screens->IsScreenShown<keys::NoMoreMovesScreen>() && !_screens->IsScreenShown<keys::FailScreen>() &&
           !_screens->IsScreenShown<keys::PauseDialog>();
}

// Not a coroutine: the predicate owns a copy of the screen flow, and a capturing temporary inside a co_await
// expression is destroyed twice by g++ 12.
engine::tasks::Task<void> GameFieldFeatures::WaitForGameplayScreen(engine::tasks::CancellationToken token) {
    if (!_screens) return NoFieldFeatures::WaitForGameplayScreen(std::move(token));
    return engine::tasks::WaitUntil(
        [screens = _screens] { return screens->template IsScreenShown<keys::GameplayUi>(); }, std::move(token));
}

void GameFieldFeatures::Haptic() {
    if (_haptic) _haptic->Play(app::device::HapticType::RigidImpact);
}

}  // namespace tessaline::game::field
