/*
 * Drives the purchase look of the remove-ads button and follows the store's answer to a tap.
 * Inject and OnEnable both lead to Apply, which does its work once the dependencies are there and
 * ties the button to three sources: its click, the store button's two events and the signal that
 * the connection notice closed. OnClick only changes the look and starts the spinner; the ad
 * removal comes with OnOrderConfirmed, and OnPurchaseFailed undoes the look. OnDisable takes down
 * what Apply tied, so each enable ties it anew. The smaller ui::NoAdsButton at the end only
 * answers a tap made without a network.
 */
#include "services/ads/purchases/no_ads_button.hpp"

#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/tween/sequence.hpp"
#include "engine/tween/tween_manager.hpp"
#include "screens/controls/template_refs.hpp"
#include "screens/dialogs/notice_dialogs.hpp"

namespace tessaline::services::ads {

namespace {
// An empty pointer is passed over, so a template that leaves a graphic out still works with the
// rest.
void Show(engine::scene::ObjectPtr<engine::scene::SceneObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}
}  // namespace

// ---- NoAdsButton -------------------------------------------------------------------------------------

NoAdsButton::~NoAdsButton() { StopSpinner(); }

// The component may be enabled before its dependencies arrive. Apply then returned early from
// OnEnable, so it is run again here; if the component is not enabled yet, OnEnable will do it.
void NoAdsButton::Inject(Dependencies deps) {
    _deps = std::move(deps);
    if (IsActiveAndEnabled()) Apply();
}

void NoAdsButton::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    button = screens::RefComponent<engine::ui::Button>(fields, "button", ctx);
    iapButton = screens::RefComponent<IAPButton>(fields, "iapButton", ctx);
    targetGraphics = screens::RefObject(fields, "targetGraphics", ctx);
    buyGraphics = screens::RefObject(fields, "buyGraphics", ctx);
    // The field names an object, but the spinner needs its transform. Without the field `circle`
    // stays null and OnClick shows the purchase look with nothing turning.
    if (auto* object = screens::RefObject(fields, "circle", ctx)) circle = &object->GetTransform();
}

void NoAdsButton::Awake() {
    if (!button) button = GetSceneObject().GetComponent<engine::ui::Button>();
}

void NoAdsButton::OnEnable() { Apply(); }

// Runs on each enable and after Inject, so it must bear repeated calls. The ad state is asked and
// the look reset on the first complete pass only, guarded by _created. When ads are already gone
// on that pass it returns before anything is bound.
void NoAdsButton::Apply() {
    auto ads = _deps.Get<app::ports::ads::IAdsEventsProvider>();
    if (!ads) return;
    if (!_created) {
        _created = true;
        if (ads->IsAdsRemoved()) {
            GetSceneObject().SetActive(false);
            return;
        }
        ShowNormalLook();
    }
    _binding.Bind(button.Get(), *this, [this] { OnClick(); });
    // An id of 0 means no listener. A second Apply without an OnDisable between would otherwise
    // add both listeners twice and handle one order two times.
    if (auto* store = iapButton.Get(); store && !_confirmedId) {
        _confirmedId = store->onOrderConfirmed.AddListener([this](const auto&) { OnOrderConfirmed(); });
        _failedId = store->onPurchaseFailed.AddListener([this](const auto&, const auto&) { OnPurchaseFailed(); });
    }
    _connectionClosed =
        _deps.Get<engine::signals::SignalBus>()->Subscribe<app::signals::GameplaySignal::OnCloseCheckConnectionScreen>(
            [this] {
                Show(targetGraphics, true);
                Show(buyGraphics, false);
            });
}

void NoAdsButton::OnDisable() {
    _binding.Unbind();
    if (auto* store = iapButton.Get()) {
        store->onOrderConfirmed.RemoveListener(_confirmedId);
        store->onPurchaseFailed.RemoveListener(_failedId);
    }
    // Back to 0, or the next Apply would take the listeners as still present and add none.
    _confirmedId = _failedId = 0;
    _connectionClosed.reset();
}

void NoAdsButton::ShowNormalLook() {
    Show(targetGraphics, true);
    Show(buyGraphics, false);
}

void NoAdsButton::OnClick() {
    // Stands before the _sequence check, so each tap is reported, even one made while the circle
    // already turns.
    _deps.Get<app::ports::analytics::IAnalytics>()->g_noads_button({_deps.Get<app::save::User>()->LevelIndex()});
    Show(targetGraphics, false);
    Show(buyGraphics, true);
    // One endless sequence is enough; StopSpinner clears the pointer, so a tap after a failed
    // purchase builds a new one.
    if (_sequence) return;
    auto* spinner = circle.Get();
    if (!spinner) return;
    auto sequence = engine::tween::CreateSequence();
    auto rotate = [spinner](float from, float to) {
        auto tween = engine::tween::TweenManager::Current().FromTo(
            [spinner](const float& degrees) { spinner->SetLocalRotationZ(degrees); }, from, to, 1.0f);
        tween->SetEase(engine::tween::Ease::Linear);
        return tween;
    };
    // One loop is two linear parts, 0 to -180 and -180 to -359. The restart goes from -359 to 0,
    // which is the same angle as -360, so the turn carries on with a step of one degree.
    sequence->Append(rotate(0.0f, -180.0f));
    sequence->Append(rotate(-180.0f, -359.0f));
    sequence->SetLoops(-1);
    // The sequence loops without end, so it is tied to this component's life through a weak token,
    // which does not keep the component alive.
    sequence->SetLink(std::weak_ptr<const void>(GetLifeToken()));
    _sequence = std::move(sequence);
}

void NoAdsButton::StopSpinner() {
    if (_sequence) _sequence->Kill();
    _sequence.reset();
}

void NoAdsButton::OnOrderConfirmed() {
    _deps.Get<AdsEventServices>()->RemoveAds();
    // Hiding the object runs OnDisable, which removes this listener from the very event that is
    // calling it; a frame's wait lets that call finish first. The pointer is a parameter and not a
    // capture, because a coroutine keeps its parameters while the lambda object is gone after this
    // statement.
    [](engine::scene::ObjectPtr<NoAdsButton> self) -> engine::tasks::Task<void> {
        engine::tasks::Task<void> frame = engine::tasks::NextFrame();
        co_await frame;
        if (auto* button = self.Get()) {
            button->StopSpinner();
            button->GetSceneObject().SetActive(false);
        }
    }(this)
                                                          .Forget();
}

void NoAdsButton::OnPurchaseFailed() {
    StopSpinner();
    // Comes after StopSpinner, so no running tween writes over the 0.
    if (auto* spinner = circle.Get()) spinner->SetLocalRotationZ(0);
    ShowNormalLook();
    auto reachability = _deps.Get<platform::net::INetworkReachability>();
    // A missing reachability service counts as online: the look comes back without a notice.
    if (reachability && !reachability->IsReachable())
        _deps.Get<foundation::ui_core::IUiService>()->ShowScreen<screens::CheckInternetConnectionDialog>(false);
}

// ---- ui::NoAdsButton ---------------------------------------------------------------------------------

namespace ui {

void NoAdsButton::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    button = screens::RefComponent<engine::ui::Button>(fields, "button", ctx);
}

void NoAdsButton::Awake() {
    if (!button) button = GetSceneObject().GetComponent<engine::ui::Button>();
}

void NoAdsButton::OnEnable() {
    // Needs no injected service; OnClick checks for both when the tap comes.
    _binding.Bind(button.Get(), *this, [this] { OnClick(); });
}

// With a network, or with either service missing, the tap does nothing here.
void NoAdsButton::OnClick() {
    if (_reachability && !_reachability->IsReachable() && _uiService)
        _uiService->ShowScreen<screens::CheckInternetConnectionDialog>(false);
}

}  // namespace ui
}  // namespace tessaline::services::ads
