/*
 * Asks the store to restore earlier purchases and keeps pointer input off while it waits. OnClick
 * starts two things that may end in either order: a timed guard and the store's answer. Both come
 * to TurnInputOn, where _inputOff makes the second arrival harmless, and _restore tells the guard
 * of an old click from that of the running one. Both hold the button by an ObjectPtr, since it may
 * be destroyed before they finish.
 */
#include "services/ads/purchases/restore_purchases_button.hpp"

#include <algorithm>

#include "engine/input/event_system.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "screens/controls/template_refs.hpp"
#include "services/ads/purchases/iap_products.hpp"

namespace tessaline::services::ads {

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger<RestorePurchasesButton>(); }

// Ads go only with a verified no-ads transaction among the restored ones.
bool RestoresNoAds(bool success, const std::vector<platform::sdk::store::StoreTransaction>& restored) {
    // An empty list gives false, and so does a successful restore that holds only a hint pack or
    // an unverified no-ads transaction.
    return success && std::any_of(restored.begin(), restored.end(),
                                  [](const auto& t) { return t.verified && t.product.id == kNoAdsProductId; });
}
}  // namespace

RestorePurchasesButton::~RestorePurchasesButton() = default;

// Settled at compile time; it gives applePlatform its initial value, and OnClick reads that field,
// not this function.
bool RestorePurchasesButton::IsApplePlatform() {
#if defined(__APPLE__)
    return true;
#else
    return false;
#endif
}

void RestorePurchasesButton::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    button = screens::RefComponent<engine::ui::Button>(fields, "button", ctx);
}

void RestorePurchasesButton::Awake() {
    if (!button) button = GetSceneObject().GetComponent<engine::ui::Button>();
}

void RestorePurchasesButton::OnEnable() {
    _binding.Bind(button.Get(), *this, [this] { OnClick(); });
    GetSceneObject().SetActive(false);
}

void RestorePurchasesButton::OnClick() {
    auto store = _deps.Get<platform::sdk::store::StoreSdk>();
    if (!applePlatform || !store) return;
    // Numbers the click for its guard. Say click 1 is answered after 2 s and click 2 follows at 5
    // s: guard 1 wakes at 10 s, finds 2 instead of 1 and leaves the input off, and guard 2 follows
    // at 15 s.
    const int restore = ++_restore;
    engine::scene::ObjectPtr<RestorePurchasesButton> self(this);
    // Input goes off and the flag is set before the store is called. A store that answered within
    // the call would otherwise find _inputOff false, and the input would stay off until the guard.
    engine::input::EventSystem::For(GetSceneObject().GetScene()).SetEnabled(false);
    _inputOff = true;
    // The input comes back after 10 s even when the store never answers.
    [](engine::scene::ObjectPtr<RestorePurchasesButton> self, int restore) -> engine::tasks::Task<void> {
        engine::tasks::Task<void> wait = engine::tasks::Delay(kInputGuardMs, {}, engine::tasks::DelayType::Realtime);
        co_await wait;
        if (auto* button = self.Get(); button && button->_restore == restore) button->TurnInputOn();
    }(self, restore)
                                                                                  .Forget();
    // Fetched now and kept by the callback, because _deps goes with the button.
    auto ads = _deps.Get<AdsEventServices>();
    store->RestoreTransactions(
        [self, ads](bool success, std::string error, std::vector<platform::sdk::store::StoreTransaction> restored) {
            // A living button handles the whole answer itself, and the return keeps the ads from
            // being removed a second time below.
            if (auto* button = self.Get()) {
                button->OnTransactionsRestored(success, error, restored);
                return;
            }
            // The button went meanwhile: the ad removal still follows the answer.
            if (ads && RestoresNoAds(success, restored)) ads->RemoveAds();
        });
}

void RestorePurchasesButton::OnTransactionsRestored(
    bool success, const std::string& error, const std::vector<platform::sdk::store::StoreTransaction>& restored) {
    foundation::logging::LogDebug(Log(), "On transaction restored result {0} error {1}", success, error);
    // Done first and whatever the result, so a failed restore gives the input back too; the error
    // text is only logged.
    TurnInputOn();
    if (auto ads = _deps.Get<AdsEventServices>(); ads && RestoresNoAds(success, restored)) ads->RemoveAds();
}

void RestorePurchasesButton::TurnInputOn() {
    // Only input that this button turned off is turned on again. A guard that wakes after the
    // answer, or OnDestroy without a restore running, must not enable input that something else
    // has disabled.
    if (!_inputOff) return;
    _inputOff = false;
    engine::input::EventSystem::For(GetSceneObject().GetScene()).SetEnabled(true);
}

}  // namespace tessaline::services::ads
