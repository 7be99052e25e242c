#pragma once
// GameFieldFeatures: the field's features in the running game: the input gate (the popup order's dialog
// check), the wait for the gameplay screen (screen flow),
// the haptic feedback, the plus-button interstitial (its interval gate and the ad, placement GameOnPlus) and
// the batch report ("g_rows_added"). The seasonal event is not part of the game yet: no event runs. Main
// loop only.
#include <memory>

#include "app/device/haptic_service.hpp"
#include "app/services/ads/ads_service_decorator.hpp"
#include "app/services/analytics/i_analytics_by_level_type_service.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/level_play_ports.hpp"
#include "engine/di/deps.hpp"
#include "game/core/field/i_field_features.hpp"
#include "game/core/field/plus_button_service.hpp"

namespace tessaline::game::field {

class GameFieldFeatures : public NoFieldFeatures {
public:
    using Dependencies =
        engine::di::Deps<engine::di::Optional<app::states::IScreenFlow>,
                         engine::di::Optional<app::device::IHapticService>, IPlusButtonInterstitialTickableService,
                         engine::di::Optional<app::services::ads::AdsServiceDecorator>,
                         engine::di::Optional<app::services::analytics::IAnalyticsByLevelTypeService>,
                         engine::di::Optional<app::states::IPopupOrderService>>;
    // screens, haptic: none: the gameplay screen is never waited for and no feedback is played; ads,
    // analytics: none: no interstitial and no report; popupOrder: none: no popup ever stands over the field.
    GameFieldFeatures(std::shared_ptr<app::states::IScreenFlow> screens,
                      std::shared_ptr<app::device::IHapticService> haptic,
                      std::shared_ptr<IPlusButtonInterstitialTickableService> interstitial,
                      std::shared_ptr<app::services::ads::AdsServiceDecorator> ads = nullptr,
                      std::shared_ptr<app::services::analytics::IAnalyticsByLevelTypeService> analytics = nullptr,
                      std::shared_ptr<app::states::IPopupOrderService> popupOrder = nullptr);

    bool DialogsClosed() const override;
    engine::tasks::Task<void> WaitForGameplayScreen(engine::tasks::CancellationToken token) override;
    void Haptic() override;
    bool InterstitialIsReady() override { return _interstitial->IsReady(); }
    engine::tasks::Task<void> ShowPlusInterstitial() override;
    void RowsAddedEvent() override;

private:
    std::shared_ptr<app::states::IScreenFlow> _screens;
    std::shared_ptr<app::device::IHapticService> _haptic;
    std::shared_ptr<IPlusButtonInterstitialTickableService> _interstitial;
    std::shared_ptr<app::services::ads::AdsServiceDecorator> _ads;
    std::shared_ptr<app::services::analytics::IAnalyticsByLevelTypeService> _analytics;
    std::shared_ptr<app::states::IPopupOrderService> _popupOrder;
};

}  // namespace tessaline::game::field
