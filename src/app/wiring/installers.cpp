/*
 * Binds the app's services, player save, start-up states, configuration assets and splash screen
 * into the container. ProjectInstaller chains five of the installers, while ConfigInstaller and
 * PreloaderInstaller are installed separately. FromMethod lambdas hold back their Resolve calls
 * until an object is wanted, so they may name types that are bound further down. ConfigInstaller
 * differs: it reads its files during installation and binds finished instances. The
 * IInitializable, IDisposable and ITickable contracts connect objects to the container's start,
 * shutdown and frame calls.
 */
#include "app/wiring/installers.hpp"

#include "app/bootstrap/background_loading_provider.hpp"
#include "app/bootstrap/http_service_provider.hpp"
#include "app/bootstrap/initial_sequence_steps.hpp"
#include "app/bootstrap/processor_states.hpp"
#include "app/bootstrap/quorvel_splashscreen.hpp"
#include "app/bootstrap/start_game_service.hpp"
#include "app/bootstrap/i_haptic_startup.hpp"
#include "app/bootstrap/i_language_startup.hpp"
#include "app/ports/startup/i_object_templates.hpp"
#include "app/config/config_providers.hpp"
#include "app/config/remote_segmentation_service.hpp"
#include "app/content/emoji_group_config.hpp"
#include "app/content/event_resources.hpp"
#include "app/content/presentation_configs.hpp"
#include "app/device/audio_service.hpp"
#include "app/device/localization_service.hpp"
#include "app/device/system_language.hpp"
#include "app/save/user.hpp"
#include "app/save/user_save_schedule.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/tickable_manager.hpp"
#include "app/utils/plain_class_factory.hpp"
#include "engine/scene/scene.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "foundation/utils/di/instance_container.hpp"
#include "platform/sdk/haptics/haptics_sdk.hpp"

#include "app/device/coroutine_runner.hpp"
#include "app/device/device_service.hpp"
#include "app/device/haptic_service.hpp"
#include "app/save/user_signal_binding.hpp"

#include <fstream>
#include <sstream>

namespace tessaline::app::wiring {

namespace di = engine::di;
using namespace app::bootstrap;
namespace sdk = platform::sdk;

namespace {

// Forwards the container's Dispose call to the player save. Its shared pointer keeps the User
// alive until that call has been made.
class UserDisposer : public di::IDisposable {
public:
    using Dependencies = di::Deps<save::User>;
    explicit UserDisposer(std::shared_ptr<save::User> user) : _user(std::move(user)) {}
    void Dispose() override { _user->Dispose(); }

private:
    std::shared_ptr<save::User> _user;
};

// Binds a provider P as a single object built from the remote-settings service. P therefore needs
// a constructor that accepts the resolved IRemoteSettingsService; a provider with other
// dependencies needs its own binding.
template <class P>
void BindProvider(di::Container& c) {
    c.Bind<P>()
        .FromMethod([](di::InjectContext& ctx) {
            return std::make_shared<P>(ctx.container.Resolve<config::IRemoteSettingsService>());
        })
        .AsSingle();
}

}  // namespace

void ProjectStartServicesInstaller::InstallBindings(di::Container& c) {
    using namespace config;
    BindProvider<UpdatePopupProvider>(c);
    BindProvider<BonusLevelsSettingsConfigProvider>(c);
    BindProvider<ForceMainMenuConfigProvider>(c);
    BindProvider<LevelSequenceConfigProvider>(c);
    BindProvider<ContactUsConfigProvider>(c);
    BindProvider<InterPlacementConfigProvider>(c);
    BindProvider<GeneralSettingsConfigProvider>(c);
    BindProvider<DailySettingsConfigProvider>(c);
    BindProvider<PercentStatisticsConfigProvider>(c);
    BindProvider<LikePopupConfigProvider>(c);
    BindProvider<RateUsConfigProvider>(c);
    BindProvider<ShuffleConfigProvider>(c);
    BindProvider<HintDataConfigProvider>(c);
    BindProvider<IndicatorConfigProvider>(c);
    BindProvider<RegularEventsConfigProvider>(c);
    BindProvider<EventSystemCalendarConfigProvider>(c);
    BindProvider<AnalyticsSettingsConfigProvider>(c);
    BindProvider<AdsRemoteSettingsConfigProvider>(c);
    BindProvider<NotificationEventSettingsConfigProvider>(c);
    BindProvider<TrashCategoryConfigProvider>(c);
    BindProvider<HapticConfigProvider>(c);
    BindProvider<ScoreAndComboConfigProvider>(c);
    BindProvider<FloorDataProvider>(c);
    BindProvider<PrimetimeTimeoutsConfigProvider>(c);

    // The save is reachable as User and as IPersistent. It is built by hand, so the Resolve calls
    // must stay in the order of the User constructor's parameters. Four of them are providers
    // bound above; the store and ILevelLoaderState have to be bound elsewhere.
    c.Bind<save::User, save::IPersistent>()
        .FromMethod([](di::InjectContext& ctx) {
            auto& k = ctx.container;
            return std::make_shared<save::User>(
                k.Resolve<platform::storage::IKeyValueStore>(), k.Resolve<save::ILevelLoaderState>(),
                k.Resolve<ShuffleConfigProvider>(), k.Resolve<HintDataConfigProvider>(),
                k.Resolve<TrashCategoryConfigProvider>(), k.Resolve<HapticConfigProvider>());
        })
        .AsSingle();
    // The player save has Dispose but not the container's disposable contract; this gives it the call.
    c.Bind<UserDisposer, di::IDisposable>().To<UserDisposer>().AsSingle();
    // Saves are written once a frame in the running game; without a frame loop they write at once.
    c.Bind<save::UserSaveSchedule, di::IDisposable>()
        .FromMethod([](di::InjectContext& ctx) {
            // FrameLoop::Current() is read when the schedule is created, so the loop that exists
            // at that moment decides how saves are written.
            return std::make_shared<save::UserSaveSchedule>(ctx.container.Resolve<save::User>(),
                                                            engine::loop::FrameLoop::Current());
        })
        .AsSingle()
        .NonLazy();
    // Nothing in these installers resolves this binding, so NonLazy is what gets it created when
    // the container starts.
    c.Bind<save::UserSignalBinding>().ToSelf().AsSingle().NonLazy();
    c.Bind<states::StateFactory<states::BaseGameState>>().ToSelf().AsSingle();
    // Both contracts are on one binding, so the machine can be resolved by its own type and also
    // takes part in the Initialize calls.
    c.Bind<states::AppStateMachine, di::IInitializable>().To<states::AppStateMachine>().AsSingle();
}

void StartGameInstaller::InstallBindings(di::Container& c) {
    // Only the lifecycle contracts are named, so this binding does not let other code resolve
    // StartGameService by its own type; the container's start and shutdown reach it.
    c.Bind<di::IInitializable, di::IDisposable>().To<StartGameService>().AsSingle();
}

void BootstrapInstaller::InstallBindings(di::Container& c) {
    // AsSingle makes the provider handed to BackgroundProcessorState the same object that other
    // users of this container resolve. The states below are bound without it.
    c.Bind<BackgroundLoadingProvider>().ToSelf().AsSingle();
    c.Bind<FacebookInitState>().ToSelf();
    c.Bind<FirebaseInitState>().ToSelf();
    c.Bind<AppsflyerInitState>().ToSelf();
    c.Bind<RemoteConfigsInitState>().ToSelf();
    // The order of the push_back calls is the order of the list. It ends with eleven entries: five
    // single states, the group of four, AnalyticsStep, the group of two and three more single
    // states, covering fifteen states in all.
    c.Bind<InitialSequenceSteps>().FromMethod([](di::InjectContext& ctx) {
        auto& k = ctx.container;
        auto steps = std::make_shared<InitialSequenceSteps>();
        steps->push_back(k.Resolve<SessionState>());
        steps->push_back(k.Resolve<IapInitState>());
        steps->push_back(k.Resolve<SetupGameSettingsState>());
        steps->push_back(k.Resolve<GdprState>());
        steps->push_back(k.Resolve<NotificationsInitState>());
        // These four are wrapped in one ParallelProcessorState, so they fill a single place in the
        // list, between NotificationsInitState and AnalyticsStep.
        InitialSequenceSteps parallel{k.Resolve<FacebookInitState>(), k.Resolve<FirebaseInitState>(),
                                      k.Resolve<AppsflyerInitState>(), k.Resolve<RemoteConfigsInitState>()};
        steps->push_back(std::make_shared<ParallelProcessorState>(std::move(parallel)));
        steps->push_back(k.Resolve<AnalyticsStep>());
        // This pair also takes a single place, but its wrapper receives the shared
        // BackgroundLoadingProvider as well.
        InitialSequenceSteps background{k.Resolve<LoginState>(), k.Resolve<RemoteConfigFetchState>()};
        steps->push_back(
            std::make_shared<BackgroundProcessorState>(k.Resolve<BackgroundLoadingProvider>(), std::move(background)));
        steps->push_back(k.Resolve<AdsInitState>());
        steps->push_back(k.Resolve<HapticState>());
        steps->push_back(k.Resolve<LevelLoaderState>());
        return steps;
    });
    // These bindings may follow the lambda that resolves them, because it runs only when the list
    // is requested. A state added to the list needs a binding in this method too.
    c.Bind<SessionState>().ToSelf();
    c.Bind<IapInitState>().ToSelf();
    c.Bind<SetupGameSettingsState>().ToSelf();
    c.Bind<GdprState>().ToSelf();
    c.Bind<NotificationsInitState>().ToSelf();
    c.Bind<AnalyticsStep>().ToSelf();
    c.Bind<AdsInitState>().ToSelf();
    c.Bind<HapticState>().ToSelf();
    c.Bind<LevelLoaderState>().ToSelf();
    c.Bind<LoginState>().ToSelf();
    c.Bind<RemoteConfigFetchState>().ToSelf();
}

void ProjectServicesInstaller::InstallBindings(di::Container& c) {
    // InstallAudioService
    c.Bind<device::IAudioService, device::AudioService, di::IInitializable>().To<device::AudioService>().AsSingle();
    // InstallHapticService
    c.Bind<device::HapticService, device::IHapticService, IHapticStartup>().To<device::HapticService>().AsSingle();
    // The Android implementation is bound unconditionally; no platform is tested here.
    c.Bind<device::IDeviceService>().To<device::AndroidDeviceService>().AsSingle();
    c.Bind<device::ICoroutineRunner>().To<device::CoroutineRunner>().AsSingle();
    // InstallLocalizationService
    c.Bind<device::SystemLanguage>().ToSelf().AsSingle();
    // The concrete LocalizationService is not among the contracts, so users go through one of the
    // two interfaces.
    c.Bind<device::ILocalizationService, ILanguageStartup>().To<device::LocalizationService>().AsSingle();
    // InstallPlainClassFactory
    c.Bind<utils::PlainClassFactory>().ToSelf().AsSingle();
    // InstallTickableManager
    c.Bind<states::TickableManager, di::ITickable>().To<states::TickableManager>().AsSingle();
}

void HttpServiceProviderInstaller::InstallBindings(di::Container& c) {
    c.Bind<HttpServiceProvider>().ToSelf().AsSingle();
}

// The order matters because Initialize calls follow binding order: AppStateMachine is bound by the
// first installer, StartGameService by the second and AudioService by the fourth, so they are
// initialized in that sequence.
void ProjectInstaller::InstallBindings(di::Container& c) {
    di::Installer::Install<ProjectStartServicesInstaller>(c);
    di::Installer::Install<StartGameInstaller>(c);
    di::Installer::Install<BootstrapInstaller>(c);
    di::Installer::Install<ProjectServicesInstaller>(c);
    di::Installer::Install<HttpServiceProviderInstaller>(c);
}

namespace {

// Reads one configuration asset and returns a non-null pointer in every outcome. A file that
// cannot be opened or that ReadConfigAsset rejects is logged as an error and replaced by a
// default-constructed T, so one bad file does not stop installation.
template <class T>
std::shared_ptr<T> ReadAssetFile(const std::filesystem::path& file) {
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(file, std::ios::binary);
    // This text is reported when the file does not open; after that, ReadConfigAsset is given the
    // string to describe its own failure.
    std::string error = "cannot be read";
    if (in) {
        std::stringstream text;
        // For an empty file this inserts nothing and sets failbit on text, but str() still returns
        // an empty string, which is left to ReadConfigAsset to judge.
        text << in.rdbuf();
        if (auto value = content::ReadConfigAsset<T>(text.str(), &error)) return std::make_shared<T>(std::move(*value));
    }
    foundation::logging::LogError(foundation::logging::LogManager::GetLogger("ConfigInstaller"),
                                  "Configuration asset {0} unusable ({1}); its defaults are used", file.string(),
                                  error);
    return std::make_shared<T>();
}

// One binding under the asset's own type.
template <class T, class Load>
void BindAsset(di::Container& c, Load load) {
    // load() runs at once, not on the first Resolve. That is why the callers' lambdas may capture
    // the locals asset and config by reference.
    c.Bind<T>().FromInstance(load());
}

}  // namespace

void ConfigInstaller::InstallBindings(di::Container& c) {
    using namespace content;
    // An empty content root gives the relative path "config", which is looked up from the working
    // directory.
    const auto config = _contentRoot / "config";
    auto asset = [&](const char* name) { return config / name; };
    BindAsset<CollectionsTabsConfig>(
        c, [&] { return ReadAssetFile<CollectionsTabsConfig>(asset("collections_tabs_config.json")); });
    BindAsset<EventsCollectionConfig>(
        c, [&] { return ReadAssetFile<EventsCollectionConfig>(asset("events_collection_config.json")); });
    BindAsset<EventsSharedResourcesConfig>(
        c, [&] { return ReadAssetFile<EventsSharedResourcesConfig>(asset("events_shared_resources_config.json")); });
    BindAsset<BackgroundSettings>(c,
                                  [&] { return ReadAssetFile<BackgroundSettings>(asset("background_settings.json")); });
    BindAsset<IAPProductIDConfig>(
        c, [&] { return ReadAssetFile<IAPProductIDConfig>(asset("iap_product_id_config.json")); });
    BindAsset<ComboSettings>(c, [&] { return ReadAssetFile<ComboSettings>(asset("combo_settings.json")); });
    BindAsset<AppConfig>(c, [&] { return ReadAssetFile<AppConfig>(asset("app_config.json")); });
    BindAsset<ColorCategoryConfig>(
        c, [&] { return ReadAssetFile<ColorCategoryConfig>(asset("color_category_config.json")); });
    BindAsset<EmojiGroupConfig>(c, [&] { return ReadAssetFile<EmojiGroupConfig>(asset("emoji_group_config.json")); });
    BindAsset<GameplayWordConfig>(
        c, [&] { return ReadAssetFile<GameplayWordConfig>(asset("gameplay_word_config.json")); });
    BindAsset<NotificationEventConfig>(
        c, [&] { return ReadAssetFile<NotificationEventConfig>(asset("notification_event_config.json")); });
    // The one asset whose file name carries more than its type's name: EventResources is a single
    // instance filled from the aquarium file.
    BindAsset<EventResources>(c, [&] { return ReadAssetFile<EventResources>(asset("event_resources_aquarium.json")); });
    BindAsset<LevelsSequenceSettings>(
        c, [&] { return ReadAssetFile<LevelsSequenceSettings>(asset("levels_sequence_settings.json")); });
    BindAsset<TutorialDescriptionConfig>(
        c, [&] { return ReadAssetFile<TutorialDescriptionConfig>(asset("tutorial_description_config.json")); });
    BindAsset<WordsGroupIconSettingsConfig>(
        c, [&] { return ReadAssetFile<WordsGroupIconSettingsConfig>(asset("words_group_icon_settings_config.json")); });
}

// Gives out splash holders that share one splash screen. The binding has no AsSingle, and the
// method makes a new holder on each run.
void PreloaderInstaller::InstallBindings(di::Container& c) {
    using Holder = foundation::utils::di::InstanceContainer<QuorvelSplashscreen>;
    // The splash is made with the first holder, on the scene when there is one.
    auto preloader = std::make_shared<std::shared_ptr<QuorvelSplashscreen>>();
    // Both values live behind shared pointers so that copies of the lambda see the same state. The
    // flag records that creation was tried, which a null preloader alone could not tell.
    auto made = std::make_shared<bool>(false);
    c.Bind<SplashHolder, di::IDisposable>().FromMethod([preloader, made](di::InjectContext& ctx) {
        // The flag is set before the scene is looked up, so creation is tried once. If no scene is
        // bound when the first holder is made, later holders stay empty even if a scene appears
        // afterwards.
        if (!*made) {
            *made = true;
            // TryResolve is used because a container without a scene is a normal case here; the
            // holder is then returned with nothing attached.
            if (auto scene = ctx.container.TryResolve<engine::scene::Scene>())
                *preloader = QuorvelSplashscreen::Create(*scene);
        }
        auto holder = std::make_shared<Holder>();
        if (*preloader) holder->Attach(*preloader);
        return holder;
    });
}

}  // namespace tessaline::app::wiring
