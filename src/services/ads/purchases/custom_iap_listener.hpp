#pragma once
// The store's listener on the start-up object "CustomIAPListener": hands completed purchases (each item of a
// pending order alike) to IIAPManager, and failed ones as failures. Listens from its creation until it is
// destroyed. Main thread only.
#include <memory>

#include "app/ports/ads/i_iap_manager.hpp"
#include "engine/di/deps.hpp"
#include "engine/core/type_name.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "platform/sdk/store/store_sdk.hpp"

namespace tessaline::services::ads {

app::ports::ads::PurchasedProduct ToPurchasedProduct(const platform::sdk::store::StoreTransaction& transaction);

class CustomIAPListener final : public engine::scene::Component {
public:
    using Dependencies = engine::di::Deps<app::ports::ads::IIAPManager, platform::sdk::store::StoreSdk>;
    void Inject(std::shared_ptr<app::ports::ads::IIAPManager> iapManager,
                std::shared_ptr<platform::sdk::store::StoreSdk> store);
    ~CustomIAPListener() override;

    void OnPurchaseComplete(const platform::sdk::store::StoreTransaction& transaction);
    void OnOrderPending(const platform::sdk::store::PendingOrder& order);
    void OnPurchaseFailed(const platform::sdk::store::StoreProduct& product, const std::string& reason);
    // Kept for the purchase reports (nothing pauses it in this game).
    engine::tasks::Task<void> OnPause(bool isPause, engine::tasks::CancellationToken token);

protected:
    void OnDestroy() override;

private:
    void StopListening();

    std::shared_ptr<app::ports::ads::IIAPManager> _iapManager;
    std::shared_ptr<platform::sdk::store::StoreSdk> _store;
    int _listenerId = 0;
    bool _pauseStatus = false;
};

}  // namespace tessaline::services::ads

TESSALINE_TYPE_NAME(tessaline::services::ads::CustomIAPListener, "tessaline.services.ads.CustomIAPListener");
