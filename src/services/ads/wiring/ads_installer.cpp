#include "services/ads/wiring/ads_installer.hpp"

#include "app/content/ui_screens.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "engine/di/container.hpp"
#include "engine/signals/signal_declarations.hpp"
#include "services/ads/ads_event_services.hpp"
#include "services/ads/android_ads_identifier_service.hpp"
#include "services/ads/least_ads_initializing_service.hpp"
#include "services/ads/least_consent_service.hpp"
#include "services/ads/least_depended_network.hpp"
#include "services/ads/least_iap_manager.hpp"
#include "services/ads/placeholder_ads.hpp"
#include "services/ads/screens/stand_in_screens.hpp"

namespace tessaline::services::ads::wiring {

namespace di = engine::di;

void AdsInstaller::DeclareSignals(engine::signals::SignalDeclarations& d, std::string_view installer) {
    // The ad removal bought.
    d.Add<app::signals::SetUpRemoveAdsSignal, app::signals::RemoveAdsSignal>(installer);
}

void AdsInstaller::InstallBindings(di::Container& c) {
    DeclareSignals(c.Registry<engine::signals::SignalDeclarations>(), c.CurrentInstaller());
    namespace contracts = app::ports::ads;

    // Purchases.
    c.Bind<contracts::IIAPManager>().To<LeastIAPManager>().AsSingle();
    // The game's ads front and the ad-removal flag.
    c.Bind<contracts::AdsServiceDecorator, contracts::IBannerAds, di::IInitializable, di::IDisposable, PlaceholderAds>()
        .To<PlaceholderAds>()
        .AsSingle();
    c.Bind<AdsEventServices, di::IInitializable, di::IDisposable, contracts::IAdsEventsProvider>()
        .To<AdsEventServices>()
        .AsSingle();
    c.Bind<contracts::AdsIdentifierService>().To<AndroidAdsIdentifierService>().AsSingle();
    // The module services the start-up steps call.
    c.Bind<contracts::IDependedNetwork>().To<LeastDependedNetwork>().AsSingle();
    c.Bind<contracts::AdsInitializingService>().To<LeastAdsInitializingService>().AsSingle();
    c.Bind<contracts::IConsentService>().To<LeastConsentService>().AsSingle();

    // The module's screens.
    app::content::UIScreens::Register<HintShopDialog>(c, "b731cc78caa8c4da78d14577cb691e6e");
}

}  // namespace tessaline::services::ads::wiring
