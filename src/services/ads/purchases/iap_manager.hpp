#pragma once
// The purchase handler. Each delivered product is handled by its own task: it waits while the splash or the
// loading screen is shown, then grants the product of the table (iap_products.hpp) and reports it, reports the
// purchase ("af_purchase"), fires GameplaySignal.PurchaseState and, once the save holding the grant was
// written, confirms the transaction to the store. A transaction is granted once: its id is kept in the player
// save with the grant (a pending order completed later, or a delivery repeated after a kill, grants nothing
// again). Only purchases the store verified are granted. Main thread only.
#include <memory>
#include <set>
#include <string>

#include "app/bootstrap/start_game_service.hpp"
#include "app/ports/ads/i_iap_manager.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/ports/profile/i_player_profile_service.hpp"
#include "app/save/user_fwd.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/injected.hpp"
#include "engine/signals/signal_bus.hpp"
#include "app/states/i_screen_flow.hpp"
#include "platform/sdk/store/store_sdk.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "services/ads/purchases/ads_event_services.hpp"

namespace tessaline::services::ads {

class IAPManager final : public app::ports::ads::IIAPManager {
public:
    using Dependencies =
        engine::di::Injected<platform::sdk::store::StoreSdk, engine::signals::SignalBus, app::save::User,
                             app::ports::analytics::IAnalytics, app::ports::profile::IPlayerProfileService,
                             levels::ILevelLoader, AdsEventServices, platform::storage::IKeyValueStore,
                             app::states::IScreenFlow, app::bootstrap::SplashHolder>;
    explicit IAPManager(Dependencies deps);
    ~IAPManager() override;

    void Initialize() override;
    void OnPurchaseFailed() override;
    void OnPurchaseComplete(const app::ports::ads::PurchasedProduct& product, bool pauseStatus) override;

private:
    engine::tasks::Task<void> Handle(app::ports::ads::PurchasedProduct product, bool pauseStatus);
    bool StartUpScreensShown() const;
    std::string ReportedLevelId(bool pauseStatus) const;
    void Confirm(const std::string& transactionId);

    Dependencies _deps;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::set<std::string> _handling;  // transactions whose handling runs
};

}  // namespace tessaline::services::ads
