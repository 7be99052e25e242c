#pragma once
// The restore-purchases button of the main menu. When enabled it binds its click and hides its own object, so
// it is never seen in this game. A click on an Apple platform asks the store to restore its transactions and
// turns the pointer input off until the answer, or for 10 s at most; elsewhere a click does nothing. A
// successful restore removes ads only when a verified no-ads transaction is among the restored ones (the
// restored products also reach the purchase handler through the store's listener). Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/type_name.hpp"
#include "engine/di/injected.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/ui/button.hpp"
#include "platform/sdk/store/store_sdk.hpp"
#include "screens/controls/button_binding.hpp"
#include "services/ads/purchases/ads_event_services.hpp"

namespace tessaline::services::ads {

class RestorePurchasesButton final : public engine::scene::Component {
public:
    static constexpr int kInputGuardMs = 10000;

    using Dependencies = engine::di::Injected<platform::sdk::store::StoreSdk, AdsEventServices>;
    void Inject(Dependencies deps) { _deps = std::move(deps); }
    ~RestorePurchasesButton() override;

    engine::scene::ObjectPtr<engine::ui::Button> button;
    // Whether the game runs on an Apple platform (iPhone, macOS, tvOS); only there a click restores.
    bool applePlatform = IsApplePlatform();
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    static bool IsApplePlatform();
    void OnClick();
    // The store's answer to the restore.
    void OnTransactionsRestored(bool success, const std::string& error,
                                const std::vector<platform::sdk::store::StoreTransaction>& restored);
    bool IsInputOff() const { return _inputOff; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { _binding.Unbind(); }
    void OnDestroy() override { TurnInputOn(); }

private:
    void TurnInputOn();

    Dependencies _deps;
    screens::ButtonBinding _binding;
    bool _inputOff = false;
    int _restore = 0;  // the running restore; a guard of an earlier one leaves the input alone
};

}  // namespace tessaline::services::ads

TESSALINE_TYPE_NAME(tessaline::services::ads::RestorePurchasesButton, "tessaline.services.ads.RestorePurchasesButton");
