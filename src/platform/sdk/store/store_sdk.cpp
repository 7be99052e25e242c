/*
 * Plays a store from its settings: a catalogue that arrives after a delay, purchases that follow a
 * script of outcomes, and a state file of charged transactions. Purchase saves the transaction
 * before anything is announced; Deliver and Notify then carry it to the listeners, and
 * ConfirmPendingPurchase settles it. Initialize delivers again what is still unconfirmed, while
 * RestoreTransactions delivers what is confirmed and still owned. Events raised while nobody
 * listens wait for the next AddListener.
 */
#include "platform/sdk/store/store_sdk.hpp"

#include <algorithm>
#include <chrono>

#include <spdlog/spdlog.h>

#include "engine/core/bounded_json.hpp"
#include "engine/tasks/scheduler.hpp"
#include "platform/files/file_io.hpp"

namespace tessaline::platform::sdk::store {

namespace {

// Waits a frame even for a delay of 0, so done does not run inside the call that started it and
// callers see one order of events whatever the settings say.
engine::tasks::Task<void> After(int delayMs, std::function<void()> done) {
    if (delayMs > 0)
        co_await engine::tasks::Delay(delayMs, {}, engine::tasks::DelayType::Realtime);
    else
        co_await engine::tasks::NextFrame();
    done();
}

// LoadState reads these same keys back from the state file. Of the product only the id is written;
// the other details are looked up in the catalogue again before a later delivery.
nlohmann::json ToJson(const StoreTransaction& t) {
    return {{"transaction_id", t.transactionId}, {"product_id", t.product.id}, {"verified", t.verified}};
}

const char* OutcomeName(PurchaseOutcome outcome) {
    switch (outcome) {
        case PurchaseOutcome::Completed:
            return "completed";
        case PurchaseOutcome::Pending:
            return "pending";
        case PurchaseOutcome::Failed:
            return "failed";
        case PurchaseOutcome::Cancelled:
            return "cancelled";
    }
    return "completed";
}

}  // namespace

// Compares with the names OutcomeName gives, so reading and writing share one spelling. The match
// is exact, including case.
PurchaseOutcome ParsePurchaseOutcome(const std::string& text, PurchaseOutcome fallback) {
    for (auto outcome :
         {PurchaseOutcome::Completed, PurchaseOutcome::Pending, PurchaseOutcome::Failed, PurchaseOutcome::Cancelled})
        if (text == OutcomeName(outcome)) return outcome;
    return fallback;
}

StoreSdk::StoreSdk(const SdkPaths& paths, std::shared_ptr<const net::INetworkReachability> reachability)
    : SdkStandIn("store", paths), reachability_(std::move(reachability)) {
    // Negative delays in the settings are raised to 0 here.
    productsDelayMs = std::max(0, Setting<int>("products_delay_ms", 300));
    purchaseDelayMs = std::max(0, Setting<int>("purchase_delay_ms", 300));
    pendingMs = std::max(0, Setting<int>("pending_ms", 1500));
    verified = Setting("verified", true);
    if (auto it = Settings().find("products"); it != Settings().end() && it->is_array()) {
        for (const auto& entry : *it) {
            if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) {
                spdlog::warn("[store] a product entry without an id is skipped");
                continue;
            }
            StoreProduct product;
            product.id = entry["id"].get<std::string>();
            product.isoCurrencyCode = entry.value("currency", std::string("USD"));
            if (auto price = entry.find("price"); price != entry.end() && price->is_number())
                product.localizedPrice = price->get<double>();
            product.localizedPriceString = entry.value("price_text", std::string());
            product.consumable = entry.value("consumable", true);
            catalogue.push_back(std::move(product));
        }
    }
    // Entries that are not text are dropped and unknown words count as completed. A script with no
    // usable entry leaves the present purchaseScript as it is.
    if (auto it = Settings().find("purchase_script"); it != Settings().end() && it->is_array()) {
        std::vector<PurchaseOutcome> script;
        for (const auto& entry : *it)
            if (entry.is_string())
                script.push_back(ParsePurchaseOutcome(entry.get<std::string>(), PurchaseOutcome::Completed));
        if (!script.empty()) purchaseScript = std::move(script);
    }
    LoadState();
}

std::optional<std::filesystem::path> StoreSdk::StateFile() const {
    // The state lies beside the call record; without a record file, transactions last only as long
    // as this object.
    auto record = RecordFile();
    if (!record) return std::nullopt;
    return record->parent_path() / "store_transactions.json";
}

void StoreSdk::LoadState() {
    auto file = StateFile();
    if (!file) return;
    auto text = files::ReadFile(*file);
    if (!text) return;
    auto parsed = engine::ParseJson(*text);
    if (parsed.is_discarded() || !parsed.is_object()) {
        spdlog::error("[store] {} is not a JSON object; the kept transactions are lost", file->string());
        return;
    }
    if (auto n = parsed.find("next"); n != parsed.end() && n->is_number_integer()) nextNumber_ = n->get<long long>();
    if (auto list = parsed.find("transactions"); list != parsed.end() && list->is_array()) {
        for (const auto& entry : *list) {
            // A missing key yields null here, so one test covers both an absent id and one of the
            // wrong type; such an entry is skipped and the rest still load.
            if (!entry.is_object() || !entry.value("transaction_id", nlohmann::json()).is_string() ||
                !entry.value("product_id", nlohmann::json()).is_string())
                continue;
            Kept kept;
            kept.transaction.transactionId = entry["transaction_id"].get<std::string>();
            kept.transaction.product.id = entry["product_id"].get<std::string>();
            // An entry without these flags loads as unverified and unconfirmed, so Initialize will
            // deliver it again.
            kept.transaction.verified = entry.value("verified", false);
            kept.confirmed = entry.value("confirmed", false);
            kept_.push_back(std::move(kept));
        }
    }
}

// Rewrites the whole state each time, including the counter, so it has to be called after every
// change to kept_ that should outlive the run.
void StoreSdk::SaveState() const {
    auto file = StateFile();
    if (!file) return;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& kept : kept_) {
        auto entry = ToJson(kept.transaction);
        entry["confirmed"] = kept.confirmed;
        list.push_back(std::move(entry));
    }
    const nlohmann::json state{{"next", nextNumber_}, {"transactions", std::move(list)}};
    // The error code keeps create_directories from throwing; if the folder is missing, the write
    // below fails and is logged.
    std::error_code ec;
    std::filesystem::create_directories(file->parent_path(), ec);
    if (!files::AtomicWriteFile(*file, state.dump()))
        spdlog::error("[store] cannot write {}; a purchase not yet confirmed may not come back", file->string());
}

void StoreSdk::Notify(std::function<void(const StoreListener&)> event) {
    if (listeners_.empty()) {
        // The event is stored by value and goes through Notify again later, so it must own
        // whatever it refers to.
        waiting_.push_back([this, event] { Notify(event); });
        return;
    }
    // Loops over a copy, since a listener may add or remove listeners while it is called. One
    // removed during the round is skipped by the id check; one added during the round does not get
    // this event.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners)
        if (std::any_of(listeners_.begin(), listeners_.end(), [id = id](const auto& l) { return l.first == id; }))
            event(listener);
}

// The result points into kept_, so use it before entries are added or erased.
StoreSdk::Kept* StoreSdk::Find(const std::string& transactionId) {
    for (auto& kept : kept_)
        if (kept.transaction.transactionId == transactionId) return &kept;
    return nullptr;
}

int StoreSdk::AddListener(StoreListener listener) {
    const int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    // The queue is taken out before it runs, because a delivery can add to waiting_: if the new
    // listener removes itself during the first event, the others find no listener and queue up
    // again. Waiting events reach the listener before this method returns its id.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& delivery : waiting) delivery();
    return id;
}

void StoreSdk::RemoveListener(int id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
        listeners_.end());
}

void StoreSdk::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    Record("Initialize");
    After(productsDelayMs, [this] {
        productsFetched_ = true;
        Record("ProductsFetched", {{"count", catalogue.size()}});
    }).Forget();
    // What was charged and not confirmed comes again, with the catalogue's product details.
    for (const auto& kept : kept_) {
        if (kept.confirmed) continue;
        // Copied, because kept_ may change before the delay is over.
        StoreTransaction transaction = kept.transaction;
        After(productsDelayMs, [this, transaction]() mutable {
            // The state file holds just the id, so price and other details come from the
            // catalogue. A product no longer listed there is delivered with its id alone.
            for (const auto& product : catalogue)
                if (product.id == transaction.product.id) transaction.product = product;
            Deliver(transaction);
        }).Forget();
    }
}

const StoreProduct* StoreSdk::Product(const std::string& id) const {
    // The catalogue is loaded at construction but stays hidden until the fetch delay has passed.
    if (!productsFetched_) return nullptr;
    for (const auto& product : catalogue)
        if (product.id == id) return &product;
    return nullptr;
}

PurchaseOutcome StoreSdk::NextOutcome() {
    if (purchaseScript.empty()) return PurchaseOutcome::Completed;
    // The last outcome repeats once the script is used up: "failed", "completed" gives failed,
    // completed, completed and so on. The empty check above is needed, as size() - 1 would wrap
    // around.
    const auto outcome = purchaseScript[std::min(scriptIndex_, purchaseScript.size() - 1)];
    ++scriptIndex_;
    return outcome;
}

void StoreSdk::Purchase(const std::string& productId) {
    StoreProduct product;
    product.id = productId;
    bool known = false;
    for (const auto& p : catalogue)
        if (p.id == productId) product = p, known = true;
    // An unknown product fails without using up a step of the script.
    const auto outcome = known ? NextOutcome() : PurchaseOutcome::Failed;
    if (outcome == PurchaseOutcome::Failed || outcome == PurchaseOutcome::Cancelled) {
        const std::string reason = !known                                  ? "ProductUnavailable"
                                   : outcome == PurchaseOutcome::Cancelled ? "UserCancelled"
                                                                           : "PaymentDeclined";
        Record("Purchase", {{"product_id", productId}, {"outcome", OutcomeName(outcome)}, {"reason", reason}});
        // Nothing was charged on this path, so neither kept_ nor the state file changes.
        After(purchaseDelayMs, [this, product, reason] {
            Notify([product, reason](const StoreListener& l) {
                if (l.onPurchaseFailed) l.onPurchaseFailed(product, reason);
            });
        }).Forget();
        return;
    }
    // Charged now: kept until confirmed, so a kill before the answer does not lose it.
    const auto stamp =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The time in milliseconds and a running number make up the id, such as TX-1700000000000-5.
    // The number separates purchases within one millisecond, and SaveState below stores the raised
    // counter.
    StoreTransaction transaction{"TX-" + std::to_string(stamp) + "-" + std::to_string(nextNumber_++), product,
                                 verified};
    kept_.push_back({transaction, false});
    SaveState();
    Record("Purchase", {{"product_id", productId},
                        {"outcome", OutcomeName(outcome)},
                        {"transaction_id", transaction.transactionId},
                        {"verified", transaction.verified}});
    // The two waits follow each other, so listeners hear of the pending order before its
    // completion. With the default settings that is 300 ms and then 1500 ms more, 1800 ms in all.
    if (outcome == PurchaseOutcome::Pending) {
        After(purchaseDelayMs, [this, transaction] {
            PendingOrder order{"order-" + transaction.transactionId, {transaction}};
            Record("OrderPending", {{"order_id", order.orderId}});
            Notify([order](const StoreListener& l) {
                if (l.onOrderPending) l.onOrderPending(order);
            });
            After(pendingMs, [this, transaction] { Deliver(transaction); }).Forget();
        }).Forget();
        return;
    }
    After(purchaseDelayMs, [this, transaction] { Deliver(transaction); }).Forget();
}

// Shared by new purchases, repeated deliveries and restores. It leaves kept_ alone, so a
// transaction stays unconfirmed until the listener's side calls ConfirmPendingPurchase.
void StoreSdk::Deliver(const StoreTransaction& transaction) {
    Record("PurchaseComplete", ToJson(transaction));
    Notify([transaction](const StoreListener& l) {
        if (l.onPurchaseComplete) l.onPurchaseComplete(transaction);
    });
}

void StoreSdk::ConfirmPendingPurchase(const std::string& transactionId) {
    auto* kept = Find(transactionId);
    Record("ConfirmPendingPurchase", {{"transaction_id", transactionId}, {"known", kept != nullptr}});
    // An unknown or already confirmed id changes nothing beyond the record line, so confirming
    // twice does no harm.
    if (!kept || kept->confirmed) return;
    kept->confirmed = true;
    // A consumed product is gone for good; a non-consumable stays owned.
    bool consumable = true;
    // A product missing from the catalogue is treated as consumable, so its transaction is erased.
    for (const auto& p : catalogue)
        if (p.id == kept->transaction.product.id) consumable = p.consumable;
    if (consumable)
        kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                                   [&](const Kept& k) { return k.transaction.transactionId == transactionId; }),
                    kept_.end());
    SaveState();
}

void StoreSdk::RestoreTransactions(RestoreAnswer done) {
    Record("RestoreTransactions");
    std::vector<StoreTransaction> owned;
    // Taken at the time of the call; a purchase confirmed during the delay is not part of this
    // answer.
    for (const auto& kept : kept_)
        if (kept.confirmed) owned.push_back(kept.transaction);
    After(purchaseDelayMs, [this, owned, done = std::move(done)]() mutable {
        for (auto& transaction : owned) {
            for (const auto& product : catalogue)
                if (product.id == transaction.product.id) transaction.product = product;
            Deliver(transaction);
        }
        // The count is read before owned is moved into the answer, which comes after the
        // deliveries.
        Record("TransactionsRestored", {{"count", owned.size()}});
        if (done) done(true, "", std::move(owned));
    }).Forget();
}

void StoreSdk::RequestReviewFlow(std::function<void(int error)> done) {
    const int error = Setting<int>("review_request_error", 0);
    // A failed request also withdraws permission left from an earlier one. Unlike the purchase
    // answers, done runs inside this call.
    reviewInfo_ = error == 0;
    Record("RequestReviewFlow", {{"error", error}});
    if (done) done(error);
}

void StoreSdk::LaunchReviewFlow(std::function<void(int error)> done) {
    const int error = reviewInfo_ ? 0 : 1;
    // One successful request allows one launch, and a second launch answers 1. Clearing the flag
    // before done lets the callback request a new flow without losing it.
    reviewInfo_ = false;
    Record("LaunchReviewFlow", {{"error", error}});
    if (done) done(error);
}

}  // namespace tessaline::platform::sdk::store
