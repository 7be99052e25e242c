#pragma once
// GameFieldFeatures: the field's features in the running game: the input gate (the popup order's dialog
// check), the wait for the gameplay screen (screen flow),
// the haptic feedback, the plus-button interstitial (its interval gate and the ad, placement GameOnPlus), the
// batch report ("g_rows_added") and the seasonal event: its marks on tiles (IResourcesDistributor), the
// collection of marked tiles, the win record and the in-level tutorial (IEventService). Main loop only.
#include <memory>
#include <random>

#include "app/device/haptic_service.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/events/event_resource_loader.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/ports/events/i_resources_distributor.hpp"
#include "app/save/user_fwd.hpp"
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
                         app::ports::flow::IPopupOrderService, app::ports::events::IEventService,
                         app::ports::events::EventResourceLoader, app::ports::events::IResourcesDistributor,
                         app::save::User>;
    GameFieldFeatures(std::shared_ptr<app::states::IScreenFlow> screens,
                      std::shared_ptr<app::device::IHapticService> haptic,
                      std::shared_ptr<IPlusButtonInterstitialTickableService> interstitial,
                      std::shared_ptr<app::ports::ads::AdsServiceDecorator> ads,
                      std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> analytics,
                      std::shared_ptr<app::ports::flow::IPopupOrderService> popupOrder,
                      std::shared_ptr<app::ports::events::IEventService> events,
                      std::shared_ptr<app::ports::events::EventResourceLoader> eventContent,
                      std::shared_ptr<app::ports::events::IResourcesDistributor> distributor,
                      std::shared_ptr<app::save::User> user);

    bool DialogsClosed() const override;
    engine::tasks::Task<void> WaitForGameplayScreen(engine::tasks::CancellationToken token) override;
    void Haptic() override;
    bool InterstitialIsReady() override { return _interstitial->IsReady(); }
    engine::tasks::Task<void> ShowPlusInterstitial() override;
    void RowsAddedEvent() override;

    bool HasActiveEvents() const override { return _events->HasActiveEvents(); }
    bool CanPlaceResources() const override;
    std::string LevelResourceIcon() const override;
    int DistributeResources(const std::string& levelId, int phase, int wordsPlus) override;
    int RandomIndex(int count) override;
    void TryToShowGameplayTutorial(const std::vector<Presenter*>& tiles) override;
    void TryToCollectResources(const std::vector<Presenter*>& chain) override;
    void StoreWinScreenEventInfo() override;

    // The tiles as the event service sees them.
    static app::ports::events::EventWords EventWords(const std::vector<Presenter*>& tiles);

private:
    std::shared_ptr<app::states::IScreenFlow> _screens;
    std::shared_ptr<app::device::IHapticService> _haptic;
    std::shared_ptr<IPlusButtonInterstitialTickableService> _interstitial;
    std::shared_ptr<app::ports::ads::AdsServiceDecorator> _ads;
    std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> _analytics;
    std::shared_ptr<app::ports::flow::IPopupOrderService> _popupOrder;
    std::shared_ptr<app::ports::events::IEventService> _events;
    std::shared_ptr<app::ports::events::EventResourceLoader> _eventContent;
    std::shared_ptr<app::ports::events::IResourcesDistributor> _distributor;
    std::shared_ptr<app::save::User> _user;
    std::mt19937 _random{std::random_device{}()};
};

}  // namespace tessaline::game::field
