/*
 * Turns the store SDK's callbacks into calls on the purchase manager, converting each transaction
 * to the port's product type on the way. Inject registers one listener whose callbacks capture
 * this, so the registration must not outlive the component. Completed transactions and pending
 * items both end in OnPurchaseComplete, together with the last pause state.
 */
#include "services/ads/purchases/custom_iap_listener.hpp"

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::services::ads {

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger<CustomIAPListener>(); }
}  // namespace

app::ports::ads::PurchasedProduct ToPurchasedProduct(const platform::sdk::store::StoreTransaction& transaction) {
    // The values are passed by position, so their order must follow PurchasedProduct.
    return {transaction.product.id,
            transaction.product.isoCurrencyCode,
            transaction.product.localizedPrice,
            transaction.product.localizedPriceString,
            transaction.transactionId,
            transaction.verified};
}

void CustomIAPListener::Inject(std::shared_ptr<app::ports::ads::IIAPManager> iapManager,
                               std::shared_ptr<platform::sdk::store::StoreSdk> store) {
    // Must run while _store still points to the store that issued _listenerId; after the
    // reassignment the old registration could not be removed.
    StopListening();
    _iapManager = std::move(iapManager);
    _store = std::move(store);
    platform::sdk::store::StoreListener listener;
    listener.onPurchaseComplete = [this](const auto& transaction) { OnPurchaseComplete(transaction); };
    listener.onOrderPending = [this](const auto& order) { OnOrderPending(order); };
    listener.onPurchaseFailed = [this](const auto& product, const auto& reason) { OnPurchaseFailed(product, reason); };
    _listenerId = _store->AddListener(std::move(listener));
}

CustomIAPListener::~CustomIAPListener() { StopListening(); }

void CustomIAPListener::OnDestroy() { StopListening(); }

void CustomIAPListener::StopListening() {
    // Zero means not listening, so OnDestroy followed by the destructor removes the listener once.
    if (_store && _listenerId) _store->RemoveListener(_listenerId);
    _listenerId = 0;
}

void CustomIAPListener::OnPurchaseComplete(const platform::sdk::store::StoreTransaction& transaction) {
    foundation::logging::LogDebug(Log(), "Purchase complete: {0}", transaction.product.id);
    _iapManager->OnPurchaseComplete(ToPurchasedProduct(transaction), _pauseStatus);
}

void CustomIAPListener::OnOrderPending(const platform::sdk::store::PendingOrder& order) {
    foundation::logging::LogDebug(Log(), "Order pending: {0} item(s)", static_cast<int>(order.cart.size()));
    // The same transaction may arrive here and again as completed; IAPManager recognises the
    // repeat by its transaction id.
    for (const auto& item : order.cart) _iapManager->OnPurchaseComplete(ToPurchasedProduct(item), _pauseStatus);
}

void CustomIAPListener::OnPurchaseFailed(const platform::sdk::store::StoreProduct& product, const std::string& reason) {
    foundation::logging::LogInformation(Log(), "Purchase of {0} failed: {1}", product.id, reason);
    _iapManager->OnPurchaseFailed();
}

engine::tasks::Task<void> CustomIAPListener::OnPause(bool isPause, engine::tasks::CancellationToken) {
    _pauseStatus = isPause;
    co_return;
}

}  // namespace tessaline::services::ads
