#pragma once
// GameFieldFeatures: the field's features in the running game: the input gate (the popup order's dialog
// check), the wait for the gameplay screen (screen flow),
// the haptic feedback, the plus-button interstitial (its interval gate and the ad, placement GameOnPlus) and
// the batch report ("g_rows_added"). The seasonal event is not part of the game yet: no event runs. Main
// loop only.
#include <memory>

#include "app/device/haptic_service.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/ports/flow/i_popup_order_service.hpp"
#include "engine/di/deps.hpp"
#include "game/core/field/i_field_features.hpp"
#include "game/core/field/plus_button_service.hpp"

namespace tessaline::game::field {

class GameFieldFeatures : public NoFieldFeatures {
public:
    using Dependencies =
        engine::di::Deps<app::states::IScreenFlow, app::device::IHapticService, IPlusButtonInterstitialTickableService,
                         app::ports::ads::AdsServiceDecorator, app::ports::analytics::IAnalyticsByLevelTypeService,
                         app::ports::flow::IPopupOrderService>;
    GameFieldFeatures(std::shared_ptr<app::states::IScreenFlow> screens,
                      std::shared_ptr<app::device::IHapticService> haptic,
                      std::shared_ptr<IPlusButtonInterstitialTickableService> interstitial,
                      std::shared_ptr<app::ports::ads::AdsServiceDecorator> ads,
                      std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> analytics,
                      std::shared_ptr<app::ports::flow::IPopupOrderService> popupOrder);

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
    std::shared_ptr<app::ports::ads::AdsServiceDecorator> _ads;
    std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> _analytics;
    std::shared_ptr<app::ports::flow::IPopupOrderService> _popupOrder;
};

}  // namespace tessaline::game::field
