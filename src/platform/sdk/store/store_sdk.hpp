#pragma once
// Stand-in of the store: its product catalogue, purchases, the restore of transactions and the in-app review
// flow.
//
// Products come from the settings with their prices, answered "products_delay_ms" after Initialize (until then
// Product answers null). A purchase is charged at once and its transaction (an id, the product, whether its
// signature checked) is kept in "<dataDir>/sdk/store_transactions.json" until the game confirms it; it is
// delivered to the listener after "purchase_delay_ms" as the next entry of "purchase_script" says (the last
// entry repeats): "completed"; "pending" (the pending order first, completed "pending_ms" later); "failed" and
// "cancelled" (nothing charged); without a network every purchase fails. Transactions not confirmed are delivered again at the next Initialize, so a
// purchase cut by a kill still arrives. Confirmed purchases of non-consumable products stay owned and come back
// with a restore.
//   settings "store.json": {"products": [{"id", "price", "currency", "price_text", "consumable"}],
//     "products_delay_ms": 300, "purchase_delay_ms": 300, "pending_ms": 1500, "purchase_script": ["completed"],
//     "verified": true, "review_request_error": 0}
// Main thread only.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/network_reachability.hpp"
#include "platform/sdk/common/sdk_stand_in.hpp"

namespace tessaline::platform::sdk::store {

struct StoreProduct {
    std::string id;
    std::string isoCurrencyCode;
    double localizedPrice = 0;
    std::string localizedPriceString;
    bool consumable = true;
};

struct StoreTransaction {
    std::string transactionId;
    StoreProduct product;
    bool verified = false;
};

struct PendingOrder {
    std::string orderId;
    std::vector<StoreTransaction> cart;
};

// The listener of the purchase events.
struct StoreListener {
    std::function<void(const StoreTransaction&)> onPurchaseComplete;
    std::function<void(const PendingOrder&)> onOrderPending;
    std::function<void(const StoreProduct&, const std::string& reason)> onPurchaseFailed;
};

enum class PurchaseOutcome { Completed, Pending, Failed, Cancelled };

class StoreSdk : public SdkStandIn {
public:
    // Without a network (`reachability`), a purchase fails.
    explicit StoreSdk(const SdkPaths& paths, std::shared_ptr<const net::INetworkReachability> reachability = nullptr);

    // Fetches the catalogue and delivers again what was charged and not confirmed.
    virtual void Initialize();
    void SetReachability(std::shared_ptr<const net::INetworkReachability> reachability) {
        reachability_ = std::move(reachability);
    }
    // Listeners hear every purchase event in the order they were added; deliveries made while none is set
    // wait for the first. Answers the id RemoveListener takes.
    int AddListener(StoreListener listener);
    void RemoveListener(int id);
    virtual bool IsInitialized() const { return initialized_; }
    // The product once the catalogue arrived; null before, or for a product the store does not sell.
    virtual const StoreProduct* Product(const std::string& id) const;
    bool ProductsFetched() const { return productsFetched_; }
    // Starts the purchase of the product; its outcome reaches the listener.
    virtual void Purchase(const std::string& productId);
    // The game granted the transaction: it is not delivered again.
    virtual void ConfirmPendingPurchase(const std::string& transactionId);
    // Delivers every owned non-consumable product again, then answers (success, error text, the transactions
    // restored).
    using RestoreAnswer = std::function<void(bool success, std::string error, std::vector<StoreTransaction> restored)>;
    virtual void RestoreTransactions(RestoreAnswer done);

    // The review flow in its two steps, each answering an error code (0 = none) through its callback, at
    // once. A launch needs the review info of a successful request.
    virtual void RequestReviewFlow(std::function<void(int error)> done);
    virtual void LaunchReviewFlow(std::function<void(int error)> done);

    // Settings, read from the file; a test may change them.
    std::vector<StoreProduct> catalogue;
    int productsDelayMs = 300;
    int purchaseDelayMs = 300;
    int pendingMs = 1500;
    std::vector<PurchaseOutcome> purchaseScript{PurchaseOutcome::Completed};
    bool verified = true;

private:
    struct Kept {
        StoreTransaction transaction;
        bool confirmed = false;
    };
    std::optional<std::filesystem::path> StateFile() const;
    void LoadState();
    void SaveState() const;
    PurchaseOutcome NextOutcome();
    void Deliver(const StoreTransaction& transaction);
    // Runs `event` for each listener (a copy of the list: a listener may remove itself).
    void Notify(std::function<void(const StoreListener&)> event);
    Kept* Find(const std::string& transactionId);

    std::shared_ptr<const net::INetworkReachability> reachability_;
    bool initialized_ = false;
    bool reviewInfo_ = false;
    bool productsFetched_ = false;
    std::vector<std::pair<int, StoreListener>> listeners_;
    int nextListenerId_ = 1;
    std::vector<std::function<void()>> waiting_;  // deliveries made before the listener was set
    std::size_t scriptIndex_ = 0;
    long long nextNumber_ = 1;
    std::vector<Kept> kept_;
};

PurchaseOutcome ParsePurchaseOutcome(const std::string& text, PurchaseOutcome fallback);

}  // namespace tessaline::platform::sdk::store
