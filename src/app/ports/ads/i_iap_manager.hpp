#pragma once
// Receives the outcome of every store purchase: grants the product once per transaction, reports it and fires
// GameplaySignal.PurchaseState. Served by the ads module (services/ads/purchases). Main thread only.
#include <string>

namespace tessaline::app::ports::ads {

// A product as the store delivers it with a purchase.
struct PurchasedProduct {
    std::string id;
    std::string isoCurrencyCode;
    double localizedPrice = 0;
    std::string localizedPriceString;
    // The store's transaction; empty only for a product the store did not deliver with a purchase.
    std::string transactionId;
    // The store checked the purchase's signature.
    bool verified = false;
};

class IIAPManager {
public:
    virtual ~IIAPManager() = default;
    virtual void Initialize() = 0;
    virtual void OnPurchaseFailed() = 0;
    // Starts the handling of a completed (or pending) purchase; returns at once.
    virtual void OnPurchaseComplete(const PurchasedProduct& product, bool pauseStatus) = 0;
};

}  // namespace tessaline::app::ports::ads
