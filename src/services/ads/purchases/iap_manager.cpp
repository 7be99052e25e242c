/*
 * Grants what the store sold, aiming at one grant per transaction. Handle checks the purchase,
 * waits for the start-up screens to go, applies the grant, records the transaction id in the
 * user's save, and confirms to the store only after the save is written. _handling covers
 * transactions in progress and the saved ids cover finished ones. PurchaseState is fired on
 * failure, refusal and success alike, so waiting shop tiles recover.
 */
#include "services/ads/purchases/iap_manager.hpp"

#include <fmt/format.h>

#include "app/bootstrap/quorvel_splashscreen.hpp"
#include "app/content/screen_keys.hpp"
#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "services/ads/purchases/iap_products.hpp"

namespace tessaline::services::ads {

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger<IAPManager>(); }
}  // namespace

IAPManager::IAPManager(Dependencies deps) : _deps(std::move(deps)) {}

// Handle keeps its own reference to this flag and reads it after each wait, before touching any
// member.
IAPManager::~IAPManager() { *_alive = false; }

void IAPManager::Initialize() { _deps.Get<platform::sdk::store::StoreSdk>()->Initialize(); }

void IAPManager::OnPurchaseFailed() {
    _deps.Get<engine::signals::SignalBus>()->Fire<app::signals::GameplaySignal::PurchaseState>();
}

void IAPManager::OnPurchaseComplete(const app::ports::ads::PurchasedProduct& product, bool pauseStatus) {
    Handle(product, pauseStatus).Forget();
}

bool IAPManager::StartUpScreensShown() const {
    if (auto splash = _deps.Get<app::bootstrap::SplashHolder>()->Instance(); splash && splash->IsShown()) return true;
    return _deps.Get<app::states::IScreenFlow>()->IsScreenShown<app::content::screen_keys::LoadingScreen>();
}

// Empty while paused or with no level loaded. A level of a type other than Default reports its own
// id; a Default one reports the id from the user's progress, or empty if there is none.
std::string IAPManager::ReportedLevelId(bool pauseStatus) const {
    auto loader = _deps.Get<levels::ILevelLoader>();
    if (pauseStatus || !loader->HasLevelLoaded()) return {};
    auto level = loader->LevelInfo();
    if (level->GetLevelType() != levels::LevelType::Default) return level->Id();
    auto progress = _deps.Get<app::save::User>()->LevelProgress();
    return progress && progress->LevelId() ? *progress->LevelId() : std::string();
}

engine::tasks::Task<void> IAPManager::Handle(app::ports::ads::PurchasedProduct product, bool pauseStatus) {
    auto alive = _alive;
    auto bus = _deps.Get<engine::signals::SignalBus>();
    auto user = _deps.Get<app::save::User>();
    const std::string& id = product.transactionId;
    if (!product.verified || id.empty()) {
        foundation::logging::LogWarning(Log(), "The purchase of {0} is not verified by the store; nothing granted",
                                        product.id);
        bus->Fire<app::signals::GameplaySignal::PurchaseState>();
        co_return;
    }
    if (user->IsTransactionGranted(id) || _handling.count(id)) {
        // A pending order completed later, or a delivery repeated after a restart.
        foundation::logging::LogInformation(Log(), "The purchase of {0} was granted already", product.id);
        // If the transaction is still in progress, its first handler confirms it after the save;
        // confirming here would come too early.
        if (!_handling.count(id)) Confirm(id);
        bus->Fire<app::signals::GameplaySignal::PurchaseState>();
        co_return;
    }
    // Entered before the first wait, so a repeated delivery during it is recognised.
    _handling.insert(id);

    // Purchases delivered at start are handled once the game is on screen.
    std::function<bool()> starting = [this, alive] { return *alive && StartUpScreensShown(); };
    engine::tasks::Task<void> wait = engine::tasks::WaitWhile(starting);
    co_await wait;
    if (!*alive) co_return;

    auto profile = _deps.Get<app::ports::profile::IPlayerProfileService>();
    profile->IncrementOfferBothCount();
    auto analytics = _deps.Get<app::ports::analytics::IAnalytics>();
    const std::string levelId = ReportedLevelId(pauseStatus);
    if (const ProductGrant* grant = GrantOf(product.id)) {
        analytics->g_inapp_buy_hints({user->LevelIndex(), levelId, grant->offerType, profile->OfferBothCount()});
        if (grant->removesAds) _deps.Get<AdsEventServices>()->RemoveAds();
        if (grant->hints > 0) user->ChangeBoosterCount(grant->hints);
    } else {
        foundation::logging::LogWarning(Log(), "Unknown product {0}; nothing granted", product.id);
    }
    // Recorded in the same frame as the grant, so one save holds both.
    user->AddGrantedTransaction(id);
    analytics->af_purchase({product.isoCurrencyCode, product.id, fmt::format("{}", product.localizedPrice), false, 1});
    bus->Fire<app::signals::GameplaySignal::PurchaseState>();

    // The save with the grant is written at the end of this frame; confirmed once it reached the store.
    engine::tasks::Task<void> saved = engine::tasks::NextFrame();
    co_await saved;
    if (!*alive) co_return;
    // If the game stops before the confirmation, a repeated delivery finds the saved id and is
    // only confirmed, not granted again.
    _deps.Get<platform::storage::IKeyValueStore>()->WaitForWrites();
    _handling.erase(id);
    Confirm(id);
}

void IAPManager::Confirm(const std::string& transactionId) {
    _deps.Get<platform::sdk::store::StoreSdk>()->ConfirmPendingPurchase(transactionId);
}

}  // namespace tessaline::services::ads
