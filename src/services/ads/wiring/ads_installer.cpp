/*
 * Wires the ads module into the dependency-injection container. InstallBindings declares the
 * module's signals first, binds the purchase, ad-removal, advertising-id and consent contracts to
 * their implementations, and leaves the core ad services to InstallAdsCore. The consent settings
 * object is created before the consent service is bound, because a flag on it picks the
 * implementation. Two dialogs and a group of scene components are registered last, under the name
 * of the current installer.
 */
#include "services/ads/wiring/ads_installer.hpp"

#include "app/content/ui_screens.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "engine/di/container.hpp"
#include "engine/signals/signal_declarations.hpp"
#include "services/ads/advertising_id/android_ads_identifier_service.hpp"
#include "services/ads/consent/consent_form.hpp"
#include "services/ads/consent/consent_service.hpp"
#include "services/ads/consent/consent_settings.hpp"
#include "services/ads/consent/consent_timeout_decorator.hpp"
#include "services/ads/consent/consent_dialog.hpp"
#include "services/ads/purchases/ads_event_services.hpp"
#include "services/ads/purchases/custom_iap_listener.hpp"
#include "services/ads/purchases/hint_shop_dialog.hpp"
#include "services/ads/purchases/iap_button.hpp"
#include "services/ads/purchases/iap_manager.hpp"
#include "services/ads/purchases/no_ads_button.hpp"
#include "services/ads/purchases/purchase_signals.hpp"
#include "services/ads/purchases/restore_purchases_button.hpp"
#include "foundation/utils/di/component_injectors.hpp"
#include "services/ads/wiring/ads_core_bindings.hpp"

namespace tessaline::services::ads::wiring {

namespace di = engine::di;

// Touches nothing but the registry passed in, so it can run with neither an installer instance nor
// a container. The name given is recorded for both signal types.
void AdsInstaller::DeclareSignals(engine::signals::SignalDeclarations& d, std::string_view installer) {
    // The ad removal bought.
    d.Add<SetUpRemoveAdsSignal, app::signals::RemoveAdsSignal>(installer);
}

void AdsInstaller::InstallBindings(di::Container& c) {
    DeclareSignals(c.Registry<engine::signals::SignalDeclarations>(), c.CurrentInstaller());
    namespace contracts = app::ports::ads;

    // Purchases.
    c.Bind<contracts::IIAPManager>().To<IAPManager>().AsSingle();
    // The ad-removal flag.
    c.Bind<AdsEventServices, di::IInitializable, di::IDisposable, contracts::IAdsEventsProvider>()
        .To<AdsEventServices>()
        .AsSingle();
    c.Bind<contracts::AdsIdentifierService>().To<AndroidAdsIdentifierService>().AsSingle();
    // The ads core, the mediation and header-bidding networks and the game's ads front.
    InstallAdsCore(c);
    // Consent: the flow with its time limit on the refresh, unless the settings switch it off.
    auto consentSettings = std::make_shared<ConsentSettings>();
    // Binds the very object whose flag is tested below, so whoever resolves ConsentSettings sees
    // the settings the choice was made on.
    c.Bind<ConsentSettings>().FromInstance(consentSettings);
    c.Bind<IConsentForm>().To<ConsentForm>().AsSingle();
    // The choice is made once, during installation: changing useTimeoutLogic on the shared object
    // later does not rebind anything. Exactly one branch runs, so this method gives
    // IConsentService a single implementation.
    if (consentSettings->useTimeoutLogic)
        c.Bind<contracts::IConsentService>().To<ConsentTimeoutDecorator>().AsSingle();
    else
        c.Bind<contracts::IConsentService>().To<ConsentService>().AsSingle();

    // The module's screens and components.
    app::content::UIScreens::Register<HintShopDialog>(c, "b731cc78caa8c4da78d14577cb691e6e");
    app::content::UIScreens::Register<ConsentDialog>(c, "5d0c2b6e7a8f4e1b9c3d4a5b6c7d8e9f");
    auto& registry = c.Registry<engine::scene::ComponentRegistry>();
    auto& injectors = c.Registry<foundation::utils::di::ComponentInjectors>();
    using foundation::utils::di::RegisterComponent;
    RegisterComponent<CustomIAPListener>(registry, injectors, c.CurrentInstaller());
    RegisterComponent<IAPButton>(registry, injectors, c.CurrentInstaller());
    RegisterComponent<NoAdsButton>(registry, injectors, c.CurrentInstaller());
    // This is the NoAdsButton of the ui namespace, a different type from the one registered just
    // above, so one registration does not cover the other.
    RegisterComponent<ui::NoAdsButton>(registry, injectors, c.CurrentInstaller());
    RegisterComponent<RestorePurchasesButton>(registry, injectors, c.CurrentInstaller());
    RegisterComponent<IAPProductView>(registry, injectors, c.CurrentInstaller());
    RegisterComponent<ProductPackView>(registry, injectors, c.CurrentInstaller());
}

}  // namespace tessaline::services::ads::wiring
