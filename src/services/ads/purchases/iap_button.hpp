#pragma once
// The store's purchase button for one product: a tap on `button` starts the purchase of `productId` through
// the store; while enabled it raises onOrderConfirmed when a verified purchase of that product completes and
// onPurchaseFailed when one fails. Authored: {"productId": "...", "button": path}. Main thread only.
#include <memory>
#include <string>

#include "engine/core/type_name.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_event.hpp"
#include "platform/sdk/store/store_sdk.hpp"
#include "screens/controls/button_binding.hpp"

namespace tessaline::services::ads {

class IAPButton final : public engine::scene::Component {
public:
    using Dependencies = engine::di::Deps<platform::sdk::store::StoreSdk>;
    void Inject(std::shared_ptr<platform::sdk::store::StoreSdk> store) { _store = std::move(store); }
    ~IAPButton() override;

    std::string productId;
    engine::scene::ObjectPtr<engine::ui::Button> button;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    engine::ui::UiEvent<const platform::sdk::store::StoreTransaction&> onOrderConfirmed;
    engine::ui::UiEvent<const platform::sdk::store::StoreProduct&, const std::string&> onPurchaseFailed;

    // The purchase, as a tap does.
    void Buy();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void StopListening();

    std::shared_ptr<platform::sdk::store::StoreSdk> _store;
    screens::ButtonBinding _binding;
    int _listenerId = 0;
};

}  // namespace tessaline::services::ads

TESSALINE_TYPE_NAME(tessaline::services::ads::IAPButton, "tessaline.services.ads.IAPButton");
