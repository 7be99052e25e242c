#pragma once
// The hint shop: tiles for the small and the big hint pack and for the removal of ads, each with its offer and
// the store's price.
//   HintShopDialog   reports that it was shown, shows `adsDisabled` instead of the remove-ads offer
//                    (`adsEnabled`) once ads are removed, 100 ms after opening tells a player without a network
//                    so, plays `openAnimation` once shown and closes through any of `closeButtons`.
//   ProductPackView  fills the tiles from the store: small packs, big packs, then the remove-ads tile; a tile
//                    whose price the store has not given yet shows the waiting look until it arrives.
//   IAPProductView   one tile: a tap starts its product's purchase through the tile's store button and shows the
//                    waiting look (offline: the connection notice instead); the end of any purchase
//                    (GameplaySignal.PurchaseState) brings back the price of every tile that has one.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/content/presentation_configs.hpp"
#include "app/content/screen_keys.hpp"
#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "engine/core/type_name.hpp"
#include "engine/di/injected.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "platform/net/network_reachability.hpp"
#include "platform/sdk/store/store_sdk.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/controls/localize_string_event.hpp"
#include "screens/dialogs/ui_quorvel_dialog.hpp"
#include "services/ads/purchases/iap_button.hpp"

namespace tessaline::services::ads {

class HintShopDialog final : public screens::UIQuorvelDialog {
public:
    using Key = app::content::screen_keys::HintShopDialog;
    static constexpr int Delay = 100;  // ms before the network check

    using Dependencies = engine::di::Injected<foundation::ui_core::IUiService, engine::signals::SignalBus,
                                              app::ports::ads::IAdsEventsProvider, platform::net::INetworkReachability,
                                              app::ports::analytics::IAnalyticsByLevelTypeService>;
    void Inject(Dependencies deps);

    engine::scene::ObjectPtr<engine::scene::SceneObject> adsEnabled, adsDisabled;
    std::vector<engine::scene::ObjectPtr<engine::ui::Button>> closeButtons;
    std::string openAnimation;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    void OnCloseClick();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnShow() override;

private:
    Dependencies _deps;
    std::vector<std::unique_ptr<screens::ButtonBinding>> _closeBindings;
};

class IAPProductView final : public engine::scene::Component {
public:
    using Dependencies = engine::di::Injected<foundation::ui_core::IUiService, engine::signals::SignalBus,
                                              platform::net::INetworkReachability>;
    void Inject(Dependencies deps) { _deps = std::move(deps); }

    // Authored: {"buyButton", "offerText" (a label with a LocalizeStringEvent), "priceText", "loader",
    // "iapButton" (the tile's store button)}.
    engine::scene::ObjectPtr<engine::ui::Button> buyButton;
    engine::scene::ObjectPtr<screens::LocalizeStringEvent> offerText;
    engine::scene::ObjectPtr<engine::ui::Text> priceText;
    engine::scene::ObjectPtr<engine::scene::SceneObject> loader;
    engine::scene::ObjectPtr<IAPButton> iapButton;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    void Initialize(const std::string& productId, const std::string& firstDescription,
                    const std::string& secondDescription, const std::string& price);
    void InitializeWithoutInternet(const std::string& productId, const std::string& firstDescription,
                                   const std::string& secondDescription);
    void OnBuyClick();
    bool IsWaiting() const;
    const std::string& ProductId() const { return _productId; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetOffer(const std::string& productId, const std::string& first, const std::string& second);
    void ShowWaiting(bool waiting);

    Dependencies _deps;
    std::string _productId;
    screens::ButtonBinding _buyBinding;
    std::optional<engine::signals::Subscription> _purchaseState;
};

class ProductPackView final : public engine::scene::Component {
public:
    using Dependencies = engine::di::Injected<app::content::IAPProductIDConfig, platform::sdk::store::StoreSdk,
                                              platform::net::INetworkReachability>;
    void Inject(Dependencies deps) { _deps = std::move(deps); }

    engine::scene::ObjectPtr<IAPProductView> adsView;
    std::vector<engine::scene::ObjectPtr<IAPProductView>> smallPackView, bigPackView;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;

private:
    // Fills every tile; answers whether each had its price.
    bool Fill();

    Dependencies _deps;
};

}  // namespace tessaline::services::ads

TESSALINE_TYPE_NAME(tessaline::services::ads::HintShopDialog, "tessaline.services.ads.HintShopDialog");
TESSALINE_TYPE_NAME(tessaline::services::ads::IAPProductView, "tessaline.services.ads.IAPProductView");
TESSALINE_TYPE_NAME(tessaline::services::ads::ProductPackView, "tessaline.services.ads.ProductPackView");
