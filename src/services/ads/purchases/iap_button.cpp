/*
 * Connects a button to the store for one product and turns the store's callbacks into events. It
 * listens between OnEnable and OnDisable and grants nothing itself.
 */
#include "services/ads/purchases/iap_button.hpp"

#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene_object.hpp"
#include "screens/controls/template_refs.hpp"

namespace tessaline::services::ads {

IAPButton::~IAPButton() { StopListening(); }

void IAPButton::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    engine::scene::ReadField(fields, "productId", productId);
    button = screens::RefComponent<engine::ui::Button>(fields, "button", ctx);
}

void IAPButton::Awake() {
    // Without an authored button, the one on the same object is used.
    if (!button) button = GetSceneObject().GetComponent<engine::ui::Button>();
}

void IAPButton::OnEnable() {
    _binding.Bind(button.Get(), *this, [this] { Buy(); });
    // A nonzero id means a listener is already registered; a second one would raise each event
    // twice.
    if (!_store || _listenerId) return;
    platform::sdk::store::StoreListener listener;
    std::weak_ptr<int> life = GetLifeToken();
    listener.onPurchaseComplete = [this, life](const platform::sdk::store::StoreTransaction& transaction) {
        // The life token guards against a callback after destruction. productId is read at the
        // time of the call, so a tile may change it while listening.
        if (!life.expired() && transaction.product.id == productId && transaction.verified)
            onOrderConfirmed.Invoke(transaction);
    };
    listener.onPurchaseFailed = [this, life](const platform::sdk::store::StoreProduct& product,
                                             const std::string& reason) {
        if (!life.expired() && product.id == productId) onPurchaseFailed.Invoke(product, reason);
    };
    _listenerId = _store->AddListener(std::move(listener));
}

void IAPButton::OnDisable() {
    _binding.Unbind();
    StopListening();
}

void IAPButton::StopListening() {
    if (_store && _listenerId) _store->RemoveListener(_listenerId);
    _listenerId = 0;
}

void IAPButton::Buy() {
    // Without a store or a product id a tap does nothing.
    if (_store && !productId.empty()) _store->Purchase(productId);
}

}  // namespace tessaline::services::ads
