#include "services/ads/wiring/ads_installer.hpp"

#include "app/content/ui_screens.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "engine/di/container.hpp"
#include "engine/signals/signal_declarations.hpp"
#include "services/ads/ads_event_services.hpp"
#include "services/ads/android_ads_identifier_service.hpp"
#include "services/ads/least_consent_service.hpp"
#include "services/ads/least_iap_manager.hpp"
#include "services/ads/wiring/ads_core_bindings.hpp"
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
    // The ad-removal flag.
    c.Bind<AdsEventServices, di::IInitializable, di::IDisposable, contracts::IAdsEventsProvider>()
        .To<AdsEventServices>()
        .AsSingle();
    c.Bind<contracts::AdsIdentifierService>().To<AndroidAdsIdentifierService>().AsSingle();
    // The ads core, the mediation and header-bidding networks and the game's ads front.
    InstallAdsCore(c);
    c.Bind<contracts::IConsentService>().To<LeastConsentService>().AsSingle();

    // The module's screens.
    app::content::UIScreens::Register<HintShopDialog>(c, "b731cc78caa8c4da78d14577cb691e6e");
}

}  // namespace tessaline::services::ads::wiring
