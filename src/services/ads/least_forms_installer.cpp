/*
 * Fills the gaps left by other installers with simple bindings for the ads contracts. Except for
 * AdsInitializingService, a contract is bound here only where the container has no binding for it
 * yet, so this installer has to run after those whose bindings should win.
 */
#include "services/ads/least_forms_installer.hpp"

#include "engine/di/container.hpp"
#include "services/ads/ads_event_services.hpp"
#include "services/ads/android_ads_identifier_service.hpp"
#include "services/ads/least_ads_initializing_service.hpp"
#include "services/ads/least_ads_service_decorator.hpp"
#include "services/ads/least_consent_service.hpp"
#include "services/ads/least_depended_network.hpp"
#include "services/ads/least_iap_manager.hpp"

namespace tessaline::services::ads {

namespace {

template <class Contract>
bool Unbound(const engine::di::Container& c) {
    return !c.HasBinding<Contract>();
}

}  // namespace

void LeastFormsInstaller::InstallBindings(engine::di::Container& c) {
    namespace di = engine::di;
    namespace contracts = app::services::ads;
    // InstallIAP
    if (Unbound<contracts::IIAPManager>(c)) c.Bind<contracts::IIAPManager>().To<LeastIAPManager>().AsSingle();
    // Only the ads contract is tested: IInitializable and IDisposable are also bound for
    // AdsEventServices below, so their presence tells nothing about the decorator.
    if (Unbound<contracts::AdsServiceDecorator>(c))
        c.Bind<contracts::AdsServiceDecorator, di::IInitializable, di::IDisposable>()
            .To<LeastAdsServiceDecorator>()
            .AsSingle();
    // The test looks at IAdsEventsProvider alone, but the binding also offers the concrete
    // AdsEventServices and the two lifecycle interfaces.
    if (Unbound<IAdsEventsProvider>(c))
        c.Bind<AdsEventServices, di::IInitializable, di::IDisposable, IAdsEventsProvider>()
            .To<AdsEventServices>()
            .AsSingle();
    // InstallAdsIndefierService
    if (Unbound<contracts::AdsIdentifierService>(c))
        c.Bind<contracts::AdsIdentifierService>().To<AndroidAdsIdentifierService>().AsSingle();
    // The module services the start-up steps call.
    if (Unbound<contracts::IDependedNetwork>(c))
        c.Bind<contracts::IDependedNetwork>().To<LeastDependedNetwork>().AsSingle();
    c.Bind<contracts::AdsInitializingService>().To<LeastAdsInitializingService>().AsSingle();
    if (Unbound<contracts::IConsentService>(c))
        c.Bind<contracts::IConsentService>().To<LeastConsentService>().AsSingle();
}

}  // namespace tessaline::services::ads
