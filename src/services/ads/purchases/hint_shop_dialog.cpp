/*
 * Runs the hint shop: the dialog handles closing, the ads panel and the network notice, while
 * ProductPackView fills the tiles and each IAPProductView sells one product. Data flows from the
 * product id config and the store through Fill into the tiles, which pass the id on to their
 * IAPButton. A tap goes back through that button to the store, and the PurchaseState signal ends
 * the wait. Dialog and pack view each start a detached task on enable, which looks its owner up
 * again after waiting.
 */
#include "services/ads/purchases/hint_shop_dialog.hpp"

#include "app/signals/gameplay_signals.hpp"
#include "engine/scene/authored_refs.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tasks/scheduler.hpp"
#include "screens/controls/template_refs.hpp"
#include "screens/dialogs/notice_dialogs.hpp"
#include "services/ads/purchases/iap_products.hpp"

namespace tessaline::services::ads {

namespace {

template <class T>
std::vector<engine::scene::ObjectPtr<T>> Refs(const nlohmann::json& fields, const char* key,
                                              const engine::scene::TemplateContext& ctx) {
    const auto found = engine::scene::ComponentsAt<T>(fields, key, ctx);
    return {found.begin(), found.end()};
}

// Without a reachability service the player counts as online, so neither the notice nor the
// purchase depends on one being present.
bool Reachable(const std::shared_ptr<platform::net::INetworkReachability>& reachability) {
    return !reachability || reachability->IsReachable();
}

}  // namespace

// ---- HintShopDialog ----------------------------------------------------------------------------------

void HintShopDialog::Inject(Dependencies deps) {
    // The base takes its service first, because deps is moved from on the next line.
    UIQuorvelDialog::Inject(deps.Get<foundation::ui_core::IUiService>());
    _deps = std::move(deps);
}

void HintShopDialog::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIQuorvelDialog::Deserialize(fields, ctx);
    adsEnabled = screens::RefObject(fields, "adsEnabled", ctx);
    adsDisabled = screens::RefObject(fields, "adsDisabled", ctx);
    closeButtons = Refs<engine::ui::Button>(fields, "closeButtons", ctx);
    engine::scene::ReadField(fields, "openAnimation", openAnimation);
}

void HintShopDialog::OnEnable() {
    UIQuorvelDialog::OnEnable();
    if (auto levelAnalytics = _deps.Get<app::ports::analytics::IAnalyticsByLevelTypeService>())
        levelAnalytics->ShopShowEvent();
    // Each enable builds one binding per close button; OnDisable drops them, as their callbacks
    // capture this.
    _closeBindings.clear();
    for (auto& close : closeButtons) {
        auto binding = std::make_unique<screens::ButtonBinding>();
        binding->Bind(close.Get(), *this, [this] { OnCloseClick(); });
        _closeBindings.push_back(std::move(binding));
    }
    // Without an ads provider the ads count as not removed, so the offer is shown.
    const bool removed = _deps.Get<app::ports::ads::IAdsEventsProvider>() &&
                         _deps.Get<app::ports::ads::IAdsEventsProvider>()->IsAdsRemoved();
    screens::SetActive(adsDisabled, removed);
    screens::SetActive(adsEnabled, !removed);
    // The network check, once the shop is up.
    [](engine::scene::ObjectPtr<HintShopDialog> self) -> engine::tasks::Task<void> {
        // The lambda captures nothing and takes the dialog as a parameter: parameters are kept in
        // the coroutine frame, while captures would be gone with the temporary lambda once the
        // first suspension returns.
        engine::tasks::Task<void> wait = engine::tasks::Delay(Delay);
        co_await wait;
        auto* shop = self.Get();
        // The dialog may have been destroyed or closed during the delay, so self is looked up
        // again and tested before its members are used.
        if (!shop || !shop->IsActiveAndEnabled() || Reachable(shop->_deps.Get<platform::net::INetworkReachability>()))
            co_return;
        if (auto ui = shop->_deps.Get<foundation::ui_core::IUiService>())
            ui->ShowScreen<screens::CheckInternetConnectionDialog>(false);
    }(this)
                                                             .Forget();
}

void HintShopDialog::OnDisable() {
    _closeBindings.clear();
    UIQuorvelDialog::OnDisable();
}

void HintShopDialog::OnShow() {
    if (auto* clips = animation.Get(); clips && !openAnimation.empty()) clips->Play(openAnimation);
}

void HintShopDialog::OnCloseClick() { OnHideScreenAsync().Forget(); }

// ---- IAPProductView ----------------------------------------------------------------------------------

void IAPProductView::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    buyButton = screens::RefComponent<engine::ui::Button>(fields, "buyButton", ctx);
    offerText = screens::RefComponent<screens::LocalizeStringEvent>(fields, "offerText", ctx);
    priceText = screens::RefComponent<engine::ui::Text>(fields, "priceText", ctx);
    loader = screens::RefObject(fields, "loader", ctx);
    iapButton = screens::RefComponent<IAPButton>(fields, "iapButton", ctx);
}

void IAPProductView::OnEnable() {
    _buyBinding.Bind(buyButton.Get(), *this, [this] { OnBuyClick(); });
    if (auto bus = _deps.Get<engine::signals::SignalBus>())
        _purchaseState = bus->Subscribe<app::signals::GameplaySignal::PurchaseState>([this] {
            if (auto* price = priceText.Get(); price && !price->GetText().empty()) ShowWaiting(false);
        });
}

void IAPProductView::OnDisable() {
    _buyBinding.Unbind();
    // The callback captures this, so the subscription is held only while the tile is enabled;
    // OnEnable makes a new one.
    _purchaseState.reset();
}

// The meaning of the two texts depends on the product. For the no-ads product first is itself the
// entry; for a pack second is the entry and first its argument, so "5" and "{0} Hints" set the
// entry "{0} Hints" with the argument "5".
void IAPProductView::SetOffer(const std::string& productId, const std::string& first, const std::string& second) {
    _productId = productId;
    // Set before the early return below, so a tile without an offer label still sells the right
    // product.
    if (auto* store = iapButton.Get()) store->productId = productId;
    auto* offer = offerText.Get();
    if (!offer) return;
    if (productId == kNoAdsProductId) {
        offer->SetEntry(first);
    } else {
        offer->SetEntry(second);
        offer->SetArgument(first);
    }
}

// Price and loader are switched together and oppositely, so one of them is visible at a time.
void IAPProductView::ShowWaiting(bool waiting) {
    if (auto* price = priceText.Get()) price->GetSceneObject().SetActive(!waiting);
    screens::SetActive(loader, waiting);
}

// The loader's own active flag is the waiting state; there is no separate field. A tile without a
// loader therefore never counts as waiting.
bool IAPProductView::IsWaiting() const {
    auto* wait = loader.Get();
    return wait && wait->IsActiveSelf();
}

void IAPProductView::Initialize(const std::string& productId, const std::string& firstDescription,
                                const std::string& secondDescription, const std::string& price) {
    SetOffer(productId, firstDescription, secondDescription);
    // An empty price means the store has not given one yet. The loader then also blocks purchases,
    // since OnBuyClick ignores a waiting tile.
    if (price.empty()) {
        ShowWaiting(true);
        return;
    }
    if (auto* label = priceText.Get()) label->SetText(price);
    ShowWaiting(false);
}

void IAPProductView::InitializeWithoutInternet(const std::string& productId, const std::string& firstDescription,
                                               const std::string& secondDescription) {
    screens::SetActive(loader, true);
    if (auto* price = priceText.Get()) price->GetSceneObject().SetActive(false);
    SetOffer(productId, firstDescription, secondDescription);
}

void IAPProductView::OnBuyClick() {
    // Tested before the waiting look, because an offline tile shows the loader too and a tap on it
    // should still bring up the notice.
    if (!Reachable(_deps.Get<platform::net::INetworkReachability>())) {
        if (auto ui = _deps.Get<foundation::ui_core::IUiService>())
            ui->ShowScreen<screens::CheckInternetConnectionDialog>(false);
        return;
    }
    // A tile still waiting for its price has nothing to sell yet.
    if (IsWaiting()) return;
    // Shown before Buy, so that a purchase ending within the call can still clear it; in the other
    // order the loader would stay up. It also makes OnBuyClick ignore a second tap.
    ShowWaiting(true);
    if (auto* store = iapButton.Get()) store->Buy();
}

// ---- ProductPackView ---------------------------------------------------------------------------------

void ProductPackView::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    adsView = screens::RefComponent<IAPProductView>(fields, "adsView", ctx);
    smallPackView = Refs<IAPProductView>(fields, "smallPackView", ctx);
    bigPackView = Refs<IAPProductView>(fields, "bigPackView", ctx);
}

// Answers false only when online with at least one unpriced tile, which makes OnEnable wait for
// the catalogue. Offline, or without ids or store, it answers true and no wait starts.
bool ProductPackView::Fill() {
    auto ids = _deps.Get<app::content::IAPProductIDConfig>();
    auto store = _deps.Get<platform::sdk::store::StoreSdk>();
    if (!ids || !store) return true;
    const bool online = Reachable(_deps.Get<platform::net::INetworkReachability>());
    bool priced = true;
    auto fill = [&](IAPProductView* view, const std::string& id, const std::string& first, const std::string& second) {
        if (!view) return;
        if (!online) {
            view->InitializeWithoutInternet(id, first, second);
            return;
        }
        const auto* product = store->Product(id);
        const std::string price = product ? product->localizedPriceString : std::string();
        // One missing price makes the result false for good, yet the remaining tiles are still
        // filled: prices "1.99", "" and "4.99" leave priced at true, false and false.
        priced = priced && !price.empty();
        view->Initialize(id, first, second, price);
    };
    const std::string hints = "{0} Hints";
    for (auto& view : smallPackView)
        fill(view.Get(), ids->SmallHintsPackID(), std::to_string(AmountBoostersSmallPack), hints);
    for (auto& view : bigPackView)
        fill(view.Get(), ids->BigHintsPackID(), std::to_string(AmountBoostersBigPack), hints);
    // The empty second text works only while AdsID() equals kNoAdsProductId; with another id
    // SetOffer would use it as the entry.
    fill(adsView.Get(), ids->AdsID(), "Remove ADS", "");
    return priced || !online;
}

void ProductPackView::OnEnable() {
    if (Fill()) return;
    // The store's catalogue comes later: the tiles wait for it, then show their prices.
    [](engine::scene::ObjectPtr<ProductPackView> self,
       std::shared_ptr<platform::sdk::store::StoreSdk> store) -> engine::tasks::Task<void> {
        // Holds the store by shared pointer, so polling stays valid even if the view is destroyed
        // meanwhile.
        std::function<bool()> fetched = [store] { return store->ProductsFetched(); };
        engine::tasks::Task<void> wait = engine::tasks::WaitUntil(fetched);
        co_await wait;
        // The second result is ignored: a product that the fetched catalogue lacks keeps its
        // waiting look.
        if (auto* view = self.Get(); view && view->IsActiveAndEnabled()) view->Fill();
    }(this, _deps.Get<platform::sdk::store::StoreSdk>())
                                                                     .Forget();
}

}  // namespace tessaline::services::ads
