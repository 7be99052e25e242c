#pragma once
// The remove-ads buttons.
//   NoAdsButton      the purchase button: its object goes for good once ads are removed. A tap reports
//                    "g_noads_button" and shows the purchase look (buyGraphics with the spinning `circle`) while
//                    its store button (`iapButton`) runs the purchase; a confirmed purchase removes ads and the
//                    object goes a frame later; a failed one brings the normal look back (offline: with the
//                    connection notice), and so does the closing of that notice.
//   ui::NoAdsButton  the main menu's part of the same object: a tap without a network opens the connection
//                    notice.
#include <memory>

#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/save/user_fwd.hpp"
#include "engine/core/type_name.hpp"
#include "engine/di/injected.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/button.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "platform/net/network_reachability.hpp"
#include "screens/controls/button_binding.hpp"
#include "services/ads/purchases/ads_event_services.hpp"
#include "services/ads/purchases/iap_button.hpp"

namespace tessaline::services::ads {

class NoAdsButton final : public engine::scene::Component {
public:
    using Dependencies =
        engine::di::Injected<app::save::User, foundation::ui_core::IUiService, engine::signals::SignalBus,
                             app::ports::ads::IAdsEventsProvider, AdsEventServices, platform::net::INetworkReachability,
                             app::ports::analytics::IAnalytics>;
    void Inject(Dependencies deps);
    ~NoAdsButton() override;

    engine::scene::ObjectPtr<engine::ui::Button> button;
    engine::scene::ObjectPtr<IAPButton> iapButton;
    engine::scene::ObjectPtr<engine::scene::SceneObject> targetGraphics, buyGraphics;
    engine::scene::ObjectPtr<engine::scene::RectTransform> circle;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    void OnClick();
    void OnOrderConfirmed();
    void OnPurchaseFailed();
    bool IsSpinning() const { return _sequence != nullptr; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();
    void ShowNormalLook();
    void StopSpinner();

    Dependencies _deps;
    bool _created = false;
    screens::ButtonBinding _binding;
    int _confirmedId = 0, _failedId = 0;
    std::optional<engine::signals::Subscription> _connectionClosed;
    engine::tween::TweenPtr _sequence;
};

namespace ui {

class NoAdsButton final : public engine::scene::Component {
public:
    using Dependencies = engine::di::Deps<foundation::ui_core::IUiService, platform::net::INetworkReachability>;
    void Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                std::shared_ptr<platform::net::INetworkReachability> reachability) {
        _uiService = std::move(uiService);
        _reachability = std::move(reachability);
    }

    engine::scene::ObjectPtr<engine::ui::Button> button;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
    void OnClick();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { _binding.Unbind(); }

private:
    std::shared_ptr<foundation::ui_core::IUiService> _uiService;
    std::shared_ptr<platform::net::INetworkReachability> _reachability;
    screens::ButtonBinding _binding;
};

}  // namespace ui
}  // namespace tessaline::services::ads

TESSALINE_TYPE_NAME(tessaline::services::ads::NoAdsButton, "tessaline.services.ads.NoAdsButton");
TESSALINE_TYPE_NAME(tessaline::services::ads::ui::NoAdsButton, "tessaline.services.ads.ui.NoAdsButton");
