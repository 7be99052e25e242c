#pragma once
// GameFieldFeatures: the field's features in the running game: the screens beside the field (screen flow),
// the haptic feedback and the plus-button interstitial's interval gate. The plus interstitial itself and the
// seasonal event are not part of the game yet: no ad is shown and no event runs. Main loop only.
#include <memory>

#include "app/device/haptic_service.hpp"
#include "app/states/i_screen_flow.hpp"
#include "engine/di/deps.hpp"
#include "game/core/field/i_field_features.hpp"
#include "game/core/field/plus_button_service.hpp"

namespace tessaline::game::field {

class GameFieldFeatures : public NoFieldFeatures {
public:
    using Dependencies =
        engine::di::Deps<engine::di::Optional<app::states::IScreenFlow>,
                         engine::di::Optional<app::device::IHapticService>, IPlusButtonInterstitialTickableService>;
    // screens, haptic: none: no popup ever stands beside the field and no feedback is played.
    GameFieldFeatures(std::shared_ptr<app::states::IScreenFlow> screens,
                      std::shared_ptr<app::device::IHapticService> haptic,
                      std::shared_ptr<IPlusButtonInterstitialTickableService> interstitial);

    bool DialogsClosed() const override;
    engine::tasks::Task<void> WaitForGameplayScreen(engine::tasks::CancellationToken token) override;
    void Haptic() override;
    bool InterstitialIsReady() override { return _interstitial->IsReady(); }

private:
    std::shared_ptr<app::states::IScreenFlow> _screens;
    std::shared_ptr<app::device::IHapticService> _haptic;
    std::shared_ptr<IPlusButtonInterstitialTickableService> _interstitial;
};

}  // namespace tessaline::game::field
