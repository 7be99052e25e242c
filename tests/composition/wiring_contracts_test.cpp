// Every contract the running game's context binds, resolved from the full container started headless with the
// game's installers, the real scene and screen service; and the container's edge cases in that context.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/bootstrap/background_loading_provider.hpp"
#include "app/bootstrap/http_service_provider.hpp"
#include "app/bootstrap/initial_sequence_steps.hpp"
#include "app/bootstrap/quorvel_splashscreen.hpp"
#include "app/bootstrap/start_game_service.hpp"
#include "app/bootstrap/i_haptic_startup.hpp"
#include "app/bootstrap/i_language_startup.hpp"
#include "app/ports/startup/i_object_templates.hpp"
#include "app/config/config_providers.hpp"
#include "app/content/emoji_group_config.hpp"
#include "app/content/event_resources.hpp"
#include "app/content/level_database.hpp"
#include "app/content/pattern_database.hpp"
#include "app/content/presentation_configs.hpp"
#include "app/content/quote_database.hpp"
#include "app/content/word_database.hpp"
#include "app/device/audio_service.hpp"
#include "app/device/coroutine_runner.hpp"
#include "app/device/device_service.hpp"
#include "app/device/haptic_service.hpp"
#include "app/device/localization_service.hpp"
#include "app/save/user.hpp"
#include "app/ports/ads/ads_identifier_service.hpp"
#include "app/ports/ads/ads_initializing_service.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/ads/i_consent_service.hpp"
#include "app/ports/ads/i_depended_network.hpp"
#include "app/ports/ads/i_iap_manager.hpp"
#include "app/ports/analytics/analytics_service_wrapper.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "app/ports/analytics/i_appsflyer_service.hpp"
#include "app/ports/analytics/i_in_house_analytics_initializer.hpp"
#include "app/ports/analytics/i_ua_service.hpp"
#include "app/ports/backend/i_login_service.hpp"
#include "app/ports/backend/i_login_watchdog.hpp"
#include "app/ports/backend/i_network_quality_service.hpp"
#include "app/ports/backend/i_remote_segmentation_initialization.hpp"
#include "app/ports/backend/i_user_service.hpp"
#include "app/ports/backend/i_consent_cleaner_service.hpp"
#include "app/ports/events/event_resource_loader.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/ports/events/i_notification_service.hpp"
#include "app/ports/events/notification_manager.hpp"
#include "app/ports/indicator/indicator_service.hpp"
#include "app/ports/profile/i_player_profile_service.hpp"
#include "app/ports/score/i_combo_service.hpp"
#include "app/ports/score/i_score_service.hpp"
#include "app/ports/update/i_update_popup_service.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "app/ports/flow/i_popup_order_service.hpp"
#include "app/states/menu_states.hpp"
#include "app/states/tickable_manager.hpp"
#include "app/utils/plain_class_factory.hpp"
#include "debug/game_debugger.hpp"
#include "engine/content/content_system.hpp"
#include "engine/signals/signal_bus.hpp"
#include "features/daily_bonus/bonus/bonus_level_config.hpp"
#include "features/daily_bonus/bonus/bonus_level_manager.hpp"
#include "features/daily_bonus/clues/daily_challenge_clues_generator.hpp"
#include "features/daily_bonus/daily/daily_challenge_config.hpp"
#include "features/daily_bonus/daily/daily_challenge_manager.hpp"
#include "features/events/notifications/notification_manager.hpp"
#include "features/events/notifications/notification_settings.hpp"
#include "features/events/events/resources_distributor.hpp"
#include "foundation/app_events/i_application_events_listener_collector.hpp"
#include "foundation/app_events/i_object_events_listener.hpp"
#include "foundation/assets/i_asset_provider.hpp"
#include "foundation/logging/i_logger.hpp"
#include "foundation/state_machines/async/async_state_machine.hpp"
#include "foundation/state_machines/runtime/state_factory.hpp"
#include "foundation/storage/i_native_storage_service.hpp"
#include "foundation/ui_core/i_screen_resources_resolver.hpp"
#include "foundation/ui_core/i_ui_screen_factory.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/utils/di/i_instance_container.hpp"
#include "foundation/utils/session_tracker/i_focus_session_tracker.hpp"
#include "foundation/utils/session_tracker/i_sessions_tracker.hpp"
#include "game/core/field/boosters/booster_game_play_manager.hpp"
#include "game/core/field/i_field_save.hpp"
#include "game/core/field/i_game_play_service.hpp"
#include "game/core/field/lives.hpp"
#include "game/core/field/plus_button_service.hpp"
#include "game/core/levels/garbage_level_generator.hpp"
#include "game/core/levels/level_generator.hpp"
#include "game/core/levels/level_loader.hpp"
#include "game/core/levels/pattern_generator.hpp"
#include "game/presentation/i_broom_booster_field.hpp"
#include "game/presentation/tutorials/tutorial_services.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "platform/time/manual_clock.hpp"
#include "screens/i_like_rate_us_service.hpp"
#include "services/ads/purchases/ads_event_services.hpp"
#include "services/backend/bonus_levels_analytics.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::composition {

namespace keys = app::content::screen_keys;
namespace {

namespace di = engine::di;
using testing::AppContextFixture;

// The static content loaders (screen templates) use the current content system, as the executable sets it.
class CurrentContent {
public:
    // Builds the app and makes its content system the current one. SetCurrent gets a raw pointer,
    // so the app must outlive this object: declare it after the fixture, as the start test does.
    // Options such as withPresentation have to be set before it, because Build runs here.
    explicit CurrentContent(AppContextFixture& app) {
        app.Build();
        engine::content::ContentSystem::SetCurrent(app.Container().Resolve<engine::content::ContentSystem>().get());
    }
    // The current system is cleared, not put back to an earlier one, so two of these objects must
    // not overlap in time.
    ~CurrentContent() { engine::content::ContentSystem::SetCurrent(nullptr); }
    // A copy would clear the current system when it is destroyed, while the original is still in
    // use.
    CurrentContent(const CurrentContent&) = delete;
    CurrentContent& operator=(const CurrentContent&) = delete;
};

// One parameter of the resolve test. The contract type is hidden inside the function, so contracts
// of unrelated types fit in one vector. The name becomes part of the test's name and so must be
// unique and made of letters, digits and underscores.
struct Contract {
    std::string name;
    std::function<bool(di::Container&)> resolve;
};

// gtest finds this overload by the argument's namespace and prints the name in its messages, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const Contract& contract, std::ostream* os) { *os << contract.name; }

// Makes the entry for contract T. The lambda captures nothing and takes the container when it is
// called, so an entry can exist before there is a game to resolve from.
template <class T>
Contract C(std::string name) {
    // A null result counts as a failure, and an exception from Resolve passes through to the test,
    // which reports it with the contract's name.
    return {std::move(name), [](di::Container& c) { return c.Resolve<T>() != nullptr; }};
}

// Builds the parameter list, grouped by the installer or module that the comments name. Where a
// class is bound under a second contract, that contract has its own entry with a suffix, as in
// HapticService and HapticService_IHapticService, since equal names would clash as test names. A
// new binding is covered by the resolve test only once it has a line here.
std::vector<Contract> Contracts() {
    using namespace app;
    namespace cfg = app::config;
    namespace content = app::content;
    namespace ev = app::ports::events;
    namespace fev = features::events;
    namespace be = app::ports::backend;
    namespace an = app::ports::analytics;
    namespace ads = app::ports::ads;
    namespace sads = tessaline::services::ads;
    namespace sbe = tessaline::services::backend;
    namespace ui = foundation::ui_core;
    namespace db = features::daily_bonus;
    // gtest evaluates this list while it registers the tests, before any suite is set up, so
    // nothing in it may touch a running app.
    return {
        // ProjectStartServicesInstaller
        C<cfg::UpdatePopupProvider>("UpdatePopupProvider"),
        C<cfg::BonusLevelsSettingsConfigProvider>("BonusLevelsSettingsConfigProvider"),
        C<cfg::ForceMainMenuConfigProvider>("ForceMainMenuConfigProvider"),
        C<cfg::LevelSequenceConfigProvider>("LevelSequenceConfigProvider"),
        C<cfg::ContactUsConfigProvider>("ContactUsConfigProvider"),
        C<cfg::InterPlacementConfigProvider>("InterPlacementConfigProvider"),
        C<cfg::GeneralSettingsConfigProvider>("GeneralSettingsConfigProvider"),
        C<cfg::DailySettingsConfigProvider>("DailySettingsConfigProvider"),
        C<cfg::PercentStatisticsConfigProvider>("PercentStatisticsConfigProvider"),
        C<cfg::LikePopupConfigProvider>("LikePopupConfigProvider"),
        C<cfg::RateUsConfigProvider>("RateUsConfigProvider"),
        C<cfg::ShuffleConfigProvider>("ShuffleConfigProvider"),
        C<cfg::HintDataConfigProvider>("HintDataConfigProvider"),
        C<cfg::IndicatorConfigProvider>("IndicatorConfigProvider"),
        C<cfg::RegularEventsConfigProvider>("RegularEventsConfigProvider"),
        C<cfg::EventSystemCalendarConfigProvider>("EventSystemCalendarConfigProvider"),
        C<cfg::AnalyticsSettingsConfigProvider>("AnalyticsSettingsConfigProvider"),
        C<cfg::AdsRemoteSettingsConfigProvider>("AdsRemoteSettingsConfigProvider"),
        C<cfg::NotificationEventSettingsConfigProvider>("NotificationEventSettingsConfigProvider"),
        C<cfg::TrashCategoryConfigProvider>("TrashCategoryConfigProvider"),
        C<cfg::HapticConfigProvider>("HapticConfigProvider"),
        C<cfg::ScoreAndComboConfigProvider>("ScoreAndComboConfigProvider"),
        C<cfg::FloorDataProvider>("FloorDataProvider"),
        C<cfg::PrimetimeTimeoutsConfigProvider>("PrimetimeTimeoutsConfigProvider"),
        C<save::User>("User"),
        C<save::IPersistent>("User_IPersistent"),
        C<states::StateFactory<states::BaseGameState>>("StateFactory"),
        C<states::AppStateMachine>("AppStateMachine"),
        // BootstrapInstaller and HttpServiceProviderInstaller
        C<bootstrap::BackgroundLoadingProvider>("BackgroundLoadingProvider"),
        C<bootstrap::FacebookInitState>("FacebookInitState"),
        C<bootstrap::FirebaseInitState>("FirebaseInitState"),
        C<bootstrap::AppsflyerInitState>("AppsflyerInitState"),
        C<bootstrap::RemoteConfigsInitState>("RemoteConfigsInitState"),
        C<bootstrap::InitialSequenceSteps>("InitialSequenceSteps"),
        C<bootstrap::SessionState>("SessionState"),
        C<bootstrap::IapInitState>("IapInitState"),
        C<bootstrap::SetupGameSettingsState>("SetupGameSettingsState"),
        C<bootstrap::GdprState>("GdprState"),
        C<bootstrap::NotificationsInitState>("NotificationsInitState"),
        C<bootstrap::AnalyticsStep>("AnalyticsStep"),
        C<bootstrap::AdsInitState>("AdsInitState"),
        C<bootstrap::HapticState>("HapticState"),
        C<bootstrap::LevelLoaderState>("LevelLoaderState"),
        C<bootstrap::LoginState>("LoginState"),
        C<bootstrap::RemoteConfigFetchState>("RemoteConfigFetchState"),
        C<bootstrap::HttpServiceProvider>("HttpServiceProvider"),
        // ProjectServicesInstaller, in its order
        C<ads::IIAPManager>("IAPManager"),
        C<ads::AdsServiceDecorator>("AdsServiceDecorator"),
        C<sads::AdsEventServices>("AdsEventServices"),
        C<ads::IAdsEventsProvider>("AdsEventServices_IAdsEventsProvider"),
        C<foundation::assets::IAssetProvider>("ContentAssetProvider"),
        C<device::IAudioService>("AudioService"),
        C<device::HapticService>("HapticService"),
        C<device::IHapticService>("HapticService_IHapticService"),
        C<an::AnalyticsServiceWrapper>("AnalyticsServiceWrapper"),
        C<an::IAnalytics>("Analytics"),
        C<app::ports::update::IUpdatePopupService>("UpdatePopupService"),
        C<device::ILocalizationService>("LocalizationService"),
        C<an::IAnalyticsByLevelTypeService>("AnalyticsByLevelTypeService"),
        C<utils::PlainClassFactory>("PlainClassFactory"),
        C<states::TickableManager>("TickableManager"),
        C<game::field::Lifes>("Lifes"),
        C<device::ICoroutineRunner>("CoroutineRunner"),
        C<levels::ILevelLoader>("LevelLoader"),
        C<game::BoosterGamePlayManager>("BoosterGamePlayManager"),
        C<game::presentation::TutorialGamePlayManager>("TutorialGamePlayManager"),
        C<game::IGamePlayService>("GamePlayService"),
        C<device::IDeviceService>("AndroidDeviceService"),
        C<game::field::IPlusButtonService>("PlusButtonService"),
        C<game::presentation::TutorialSequenceFactory>("TutorialSequenceFactory"),
        C<game::presentation::TutorialStepFactory>("TutorialStepFactory"),
        C<game::presentation::TutorialVersion3Manager>("TutorialVersion3Manager"),
        C<ev::INotificationService>("AndroidNotificationService"),
        C<fev::notifications::NotificationBuilder>("NotificationBuilder"),
        C<fev::notifications::NotificationScheduler>("NotificationScheduler"),
        C<fev::notifications::INotificationSettings>("NotificationSettings"),
        C<fev::notifications::CheckNotifications>("CheckNotifications"),
        C<ev::NotificationManager>("NotificationManager"),
        C<fev::notifications::NotificationEventBuilder>("NotificationEventBuilder"),
        C<app::ports::profile::IPlayerProfileService>("PlayerProfileService"),
        C<game::field::IPlusButtonInterstitialTickableService>("PlusButtonInterstitialTickableService"),
        C<an::IUAService>("UAService"),
        C<db::DailyChallengeCluesGenerator>("DailyChallengeCluesGenerator"),
        C<db::DailyChallengeManager>("DailyChallengeManager"),
        C<db::BonusLevelManager>("BonusLevelManager"),
        C<app::ports::daily_bonus::IBonusLevelManager>("IBonusLevelManager"),
        C<app::ports::daily_bonus::IDailyChallengeManager>("DailyChallengePlay"),
        C<sbe::BonusLevelsAnalytics>("BonusLevelsAnalytics"),
        C<screens::ILikeRateUsService>("LikeRateUsService"),
        C<ads::AdsIdentifierService>("AndroidAdsIdentifierService"),
        C<app::ports::indicator::IndicatorService>("IndicatorService"),
        C<ev::EventResourceLoader>("EventResourceLoader"),
        C<ev::IEventService>("EventService"),
        C<fev::ResourcesDistributor>("ResourcesDistributor"),
        C<debug::GameDebugger>("GameDebugger"),
        C<app::ports::flow::IPopupOrderService>("PopupsOrderService"),
        C<app::ports::score::IScoreService>("ScoreService"),
        C<app::ports::score::IComboService>("ComboService"),
        // ConfigInstaller: each asset under its own type
        C<db::DailyChallengeConfig>("DailyChallengeConfig"),
        C<content::CollectionsTabsConfig>("CollectionsTabsConfig"),
        C<content::EventResources>("EventResources"),
        C<content::EventsCollectionConfig>("EventsCollectionConfig"),
        C<content::EventsSharedResourcesConfig>("EventsSharedResourcesConfig"),
        C<content::BackgroundSettings>("BackgroundSettings"),
        C<content::IAPProductIDConfig>("IAPProductIDConfig"),
        C<content::ComboSettings>("ComboSettings"),
        C<levels::GarbageLevelGenerator>("GarbageLevelGenerator"),
        C<levels::LevelGenerator>("LevelGenerator"),
        C<levels::PatternGenerator>("PatternGenerator"),
        C<content::AppConfig>("AppConfig"),
        C<content::ColorCategoryConfig>("ColorCategoryConfig"),
        C<content::EmojiGroupConfig>("EmojiGroupConfig"),
        C<content::GameplayWordConfig>("GameplayWordConfig"),
        C<content::LevelsSequenceSettings>("LevelsSequenceSettings"),
        C<content::NotificationEventConfig>("NotificationEventConfig"),
        C<configs::SOLevels>("SOLevels"),
        C<configs::SOPatternDatabase>("SOPatternDatabase"),
        C<configs::SOQuotesDatabase>("SOQuotesDatabase"),
        C<configs::SOWordDatabase>("SOWordDatabase"),
        C<content::TutorialDescriptionConfig>("TutorialDescriptionConfig"),
        C<content::WordsGroupIconSettingsConfig>("WordsGroupIconSettingsConfig"),
        C<db::BonusLevelConfig>("BonusLevelConfig"),
        // PreloaderInstaller and SignalBusInstaller
        C<bootstrap::SplashHolder>("QuorvelSplashscreenHolder"),
        C<engine::signals::SignalBus>("SignalBus"),
        // The maker's modules
        C<ui::IUiService>("UiService"),
        C<ui::IUIScreenFactory>("UiScreenFactory"),
        C<ui::IScreenResourcesResolver>("ScreenResourcesResolver"),
        C<foundation::logging::ILogger>("Logger"),
        C<foundation::storage::INativeStorageService>("NativeStorageService"),
        C<foundation::app_events::IObjectEventsListener>("ObjectEventsListener"),
        C<foundation::app_events::IApplicationEventsListenerCollector>("ApplicationEventsInvoker"),
        C<foundation::utils::session_tracker::ISessionsTracker>("SessionService"),
        C<foundation::utils::session_tracker::IFocusSessionTracker>("SessionService_IFocusSessionTracker"),
        C<foundation::state_machines::async::IAsyncStateMachine>("AsyncStateMachine"),
        C<foundation::state_machines::runtime::IStateFactory>("RuntimeStateFactory"),
        C<be::ILoginService>("LoginService"),
        C<be::ILoginWatchdog>("LoginWatchdog"),
        C<be::IUserService>("UserService"),
        C<be::IConsentCleanerService>("ConsentCleanerService"),
        C<be::INetworkQualityService>("NetworkQualityService"),
        C<be::IRemoteSegmentationInitialization<cfg::RemoteSettingsRoot>>("RemoteSegmentationInitialization"),
        C<cfg::IRemoteSegmentationConfigsService<cfg::RemoteSettingsRoot>>("RemoteSegmentationConfigsService"),
        C<an::IAppsflyerService>("AppsflyerService"),
        C<an::IInHouseAnalyticsInitializer>("InHouseAnalyticsInitializer"),
        C<ads::IConsentService>("ConsentService"),
        C<ads::IDependedNetwork>("DependedNetwork"),
        C<ads::AdsInitializingService>("AdsInitializingService"),
    };
}

// Resolves each contract in a test of its own, against one game shared by the whole suite, so the
// costly start happens once and one failing contract does not hide the others. Shared services
// created for one parameter stay in the container for the next, so the tests must not change what
// they resolve.
class FullGameContracts : public ::testing::TestWithParam<Contract> {
protected:
    // gtest calls this once before the suite's first test, and again for each round of a repeated
    // run, which then gets a new game.
    static void SetUpTestSuite() {
        app = new AppContextFixture();
        app->withPresentation = true;
        // The game is started but no frame is driven, so the contracts have to resolve in the
        // state that Start alone leaves behind.
        app->Start();
    }
    static void TearDownTestSuite() {
        // The fixture is held by a raw pointer so that it dies here, at the end of the suite, and
        // not during static destruction after main.
        delete app;
        app = nullptr;
    }
    static AppContextFixture* app;
};
// A static data member that is not inline needs this definition outside the class; it stays null
// until the suite is set up.
AppContextFixture* FullGameContracts::app = nullptr;

TEST_P(FullGameContracts, Resolves) {
    const Contract& contract = GetParam();
    // The exception is caught here so that the failure names the contract beside the container's
    // own message.
    try {
        EXPECT_TRUE(contract.resolve(app->Container())) << contract.name;
    } catch (const std::exception& e) {
        FAIL() << contract.name << ": " << e.what();
    }
}

// The last argument names each case after its contract, so one can be filtered as
// EveryBinding/FullGameContracts.Resolves/User. Without it the cases would be numbered, and their
// numbers would shift whenever an entry is inserted.
INSTANTIATE_TEST_SUITE_P(EveryBinding, FullGameContracts, ::testing::ValuesIn(Contracts()),
                         [](const ::testing::TestParamInfo<Contract>& info) { return info.param.name; });

// Gives every test its own started game for a returning player, in contrast to the suite above, so
// a test may create instances without affecting another.
class FullGameContainer : public ::testing::Test {
protected:
    void SetUp() override {
        app.withPresentation = true;
        // The document has to be in the store before Start, which is when the game comes up with
        // it.
        app.store->SetString("user", R"({"tutorial_finished": true})");
        app.Start();
    }
    AppContextFixture app;
};

// The container looks up by the exact contract type that was bound: the interface is found while
// its implementing class is not. Code that asks for the concrete class therefore gets an
// exception, not a null pointer.
TEST_F(FullGameContainer, ClassesBoundOnlyBehindTheirInterfacesAreNotFoundByClass) {
    auto& c = app.Container();
    EXPECT_NE(c.Resolve<app::device::IDeviceService>(), nullptr);
    // EXPECT_THROW accepts only this exception type, so a failure of another kind inside Resolve
    // would not pass as an absent binding.
    EXPECT_THROW(c.Resolve<app::device::AndroidDeviceService>(), di::ResolveException);
    EXPECT_THROW(c.Resolve<app::bootstrap::StartGameService>(), di::ResolveException);
    // A configuration asset is found under its own type only.
    EXPECT_EQ(c.Resolve<app::content::ComboSettings>(), c.Resolve<app::content::ComboSettings>());
}

// Comparing the shared pointers compares addresses, so equality means one shared instance and
// inequality means a new one for each request.
TEST_F(FullGameContainer, SingleServicesAreSharedAndTransientStepsAreNot) {
    auto& c = app.Container();
    EXPECT_EQ(c.Resolve<app::device::IAudioService>(), c.Resolve<app::device::IAudioService>());
    EXPECT_EQ(c.Resolve<app::device::ICoroutineRunner>(), c.Resolve<app::device::ICoroutineRunner>());
    // Both temporaries live until the comparison is done, so the second instance cannot take over
    // the freed address of the first and look like the same object.
    EXPECT_NE(c.Resolve<app::bootstrap::LoginState>(), c.Resolve<app::bootstrap::LoginState>());
}

// Besides being shared, the trash generator must carry its settings: at least one row has to be
// marked as trash, so a generator whose rows are empty or whose flags were not read fails.
TEST_F(FullGameContainer, TheGeneratorsAreSingleAndTheTrashGeneratorReadsItsRows) {
    auto& c = app.Container();
    EXPECT_EQ(c.Resolve<levels::PatternGenerator>(), c.Resolve<levels::PatternGenerator>());
    EXPECT_EQ(c.Resolve<levels::LevelGenerator>(), c.Resolve<levels::LevelGenerator>());
    auto trash = c.Resolve<levels::GarbageLevelGenerator>();
    EXPECT_EQ(trash, c.Resolve<levels::GarbageLevelGenerator>());
    const auto& rows = trash->categoryGroupSettings;
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.trash; }));
}

TEST_F(FullGameContainer, EachSplashHolderIsNewAndHoldsTheOneSplashOfTheScene) {
    auto& c = app.Container();
    auto first = c.Resolve<app::bootstrap::SplashHolder>();
    auto second = c.Resolve<app::bootstrap::SplashHolder>();
    // The holders are created per request, but what they hold is not: both must point to the same
    // splash.
    EXPECT_NE(first, second);
    // This check comes first because two null instances would be equal and satisfy the comparison
    // below.
    ASSERT_NE(first->Instance(), nullptr);
    EXPECT_EQ(first->Instance(), second->Instance());
}

// Splash (fading out) over the loading screen, then the main menu for a returning player or the tutorial
// screen on a first launch; the loading screen goes once that screen is up.
TEST(FullGameStart, SplashThenLoadingScreenThenTheFirstScreenInOrder) {
    struct Case {
        const char* user;  // the saved player document, or null on a first launch
        app::content::ScreenKey firstScreen;
    };
    // Each case pairs a saved document with the screen it must lead to. The screens are given as
    // keys, not as template arguments, so one loop body can test both.
    for (const Case& k : {Case{R"({"tutorial_finished": true})", app::content::ScreenKey::Of<keys::MainMenuScreen>()},
                          Case{nullptr, app::content::ScreenKey::Of<keys::TutorialScreen>()}}) {
        SCOPED_TRACE(std::string(k.firstScreen.Name()));
        // Each case has its own game, destroyed at the end of the iteration, so neither a save nor
        // a shown screen carries over to the next.
        AppContextFixture app;
        app.withPresentation = true;
        // With a null user nothing is written, so the store has no player document at all, which
        // is different from one that says the tutorial is unfinished.
        if (k.user) app.store->SetString("user", k.user);
        // This builds the game, so it comes after the presentation flag and the save are set and
        // before Start. Being declared after app, it also clears the current content before the
        // app goes.
        CurrentContent content(app);
        app.Start();
        auto flow = app.Container().Resolve<app::states::IScreenFlow>();
        auto splash = app.Container().Resolve<app::bootstrap::SplashHolder>()->Instance();
        // The predicate below uses the splash on every frame, so a null one has to end the test
        // here.
        ASSERT_NE(splash, nullptr);

        // Each variable holds the frame at which its event was first seen, and -1 means not yet.
        // The predicate raises frame before it marks anything, so recorded frames start at 1.
        int frame = 0, loadingUnderSplash = -1, splashFading = -1, splashGone = -1, shown = -1, loadingGone = -1;
        // Keeps the first frame only: if the splash is gone at frame 40, later frames leave the
        // value at 40.
        auto mark = [&](int& at, bool now) {
            if (at < 0 && now) at = frame;
        };
        ASSERT_TRUE(app.Driver().RunUntil(
            [&] {
                ++frame;
                mark(loadingUnderSplash, flow->IsScreenShown<keys::LoadingScreen>() && splash->IsShown());
                mark(splashFading, splash->IsShown() && splash->Alpha() < 1.f);
                mark(splashGone, !splash->IsShown());
                mark(shown, flow->IsScreenShown(k.firstScreen));
                // The loading screen counts as gone only after the first screen was seen; without
                // that condition the frames before it opens would already count. As shown is
                // marked just above, a swap within a single frame gives both the same number, and
                // the strict comparison at the end then fails.
                mark(loadingGone, shown >= 0 && !flow->IsScreenShown<keys::LoadingScreen>());
                // The run goes on until both closing events are recorded, since either the splash
                // or the loading screen may be the last to go.
                return splashGone >= 0 && loadingGone >= 0;
            },
            1200));
        // This rules out -1 first, because a loading screen never seen under the splash would
        // otherwise pass the next comparison as an early frame.
        EXPECT_GE(loadingUnderSplash, 0);
        EXPECT_LT(loadingUnderSplash, splashGone);
        EXPECT_LT(splashFading, shown);
        // At least one frame must show the first screen while the loading screen is still up, so
        // the player never sees a gap between them.
        EXPECT_LT(shown, loadingGone);
    }
}

// The layers' installers in the composition root's order; an installer belongs to the layer of its namespace
// (a layer's installer may run installers of its own layer). The modules share one rank.
int LayerOf(const std::string& installer) {
    // A prefix ends in a dot so that it matches a whole namespace and not the start of a longer
    // name. Features, services and debug share rank 7, so their installers may come in any order
    // among themselves. A new layer needs a row here, or its bindings count as belonging to no
    // layer.
    static const std::vector<std::pair<std::string, int>> kLayers = {
        {"tessaline.engine.", 0},  {"tessaline.platform.", 1},   {"tessaline.foundation.", 2},
        {"tessaline.app.", 3},     {"tessaline.game.", 4},       {"tessaline.game.presentation.", 5},
        {"tessaline.screens.", 6}, {"tessaline.features.", 7},   {"tessaline.services.", 7},
        {"tessaline.debug.", 7},   {"tessaline.composition.", 8}};
    // This stays -1 for an installer that no prefix matches, which the caller reports as a
    // failure.
    int layer = -1;
    // The loop does not stop at a match and the last one wins, so a longer prefix must stand after
    // the shorter one it extends. "tessaline.game.presentation.wiring.GamePresentationInstaller"
    // gets 4 and then 5, while "tessaline.game.field.FieldInstaller" keeps 4.
    for (const auto& [prefix, rank] : kLayers)
        if (installer.rfind(prefix, 0) == 0) layer = rank;  // the longest prefix: game.presentation over game
    return layer;
}

// An expected pair for the spot checks below: the full name of a contract and the full name of the
// installer that must bind it.
struct Served {
    std::string contract;
    std::string installer;
};

void PrintTo(const Served& served, std::ostream* os) { *os << served.contract; }

// Takes the contract as a type and turns it into its full name, the form used as key in the
// binding records. A renamed or moved contract follows by itself, while the installer's name is
// plain text and has to be kept in step by hand.
template <class T>
Served By(std::string installer) {
    return {engine::FullTypeName<T>(), std::move(installer)};
}

// Lists every contract of the running game's container with the installer that bound it (one each), and
// checks that the bindings come layer by layer, lowest first, and that the contracts of each layer are
// served by that layer's installer.
TEST(FullGameBindings, EveryContractIsBoundOnceByTheInstallerOfItsLayer) {
    AppContextFixture app;
    app.withPresentation = true;
    // The records are read after Build and before Start, because Start throws on a contract bound
    // twice. Read here, such a contract is reported by name along with any others.
    app.Build();
    const auto records = app.Container().Bindings();
    std::map<std::string, std::vector<std::string>> installers;
    // The highest rank seen so far. It begins at 0, the lowest layer, and only rises.
    int layer = 0;
    for (const auto& r : records) {
        // The list goes to the test's output on passing runs too, so it can be read as an
        // inventory of who binds what.
        std::cout << r.contract << " <- " << r.installer << "\n";
        // Nothing in this test replaces a service, so an override here would mean that the fixture
        // or an installer put one in.
        EXPECT_FALSE(r.isOverride) << r.contract;
        const int own = LayerOf(r.installer);
        EXPECT_GE(own, 0) << r.contract << " bound by " << r.installer << ", the installer of no layer";
        // Ranks such as 0, 1, 3, 7, 7 pass, but a 3 after a 7 fails. An installer without a layer
        // has rank -1 and fails both checks.
        EXPECT_GE(own, layer) << r.contract << " bound by " << r.installer << " after a higher layer";
        // The maximum is kept after a failure, so one late binding does not lower the bar for
        // those that follow it.
        layer = std::max(layer, own);
        // Lifecycle records are left out of the count, so a lifecycle contract bound by several
        // installers is not reported as a duplicate.
        if (!r.lifecycle) installers[r.contract].push_back(r.installer);
    }
    for (const auto& [contract, by] : installers) EXPECT_EQ(by.size(), 1u) << contract;

    // A sample with contracts from each layer. The checks above prove order and uniqueness but not
    // that a contract sits in the right layer, so moving one of these to another installer has to
    // be repeated here.
    for (const Served& k : {
             By<platform::storage::IKeyValueStore>("tessaline.platform.wiring.PlatformInstaller"),
             By<engine::content::Resources>("tessaline.engine.wiring.EngineInstaller"),
             By<foundation::assets::IAssetProvider>("tessaline.foundation.wiring.FoundationInstaller"),
             By<foundation::ui_core::IUiService>("tessaline.foundation.ui_core.UICoreInstaller"),
             By<app::states::AppStateMachine>("tessaline.app.wiring.ProjectStartServicesInstaller"),
             By<app::device::IAudioService>("tessaline.app.wiring.ProjectServicesInstaller"),
             By<app::content::ComboSettings>("tessaline.app.wiring.ConfigInstaller"),
             By<levels::ILevelLoader>("tessaline.game.wiring.GameCoreInstaller"),
             By<app::ports::score::IScoreService>("tessaline.game.wiring.GameCoreInstaller"),
             By<game::field::IFieldSave>("tessaline.game.field.FieldInstaller"),
             By<game::presentation::IBroomBoosterField>("tessaline.game.presentation.wiring.GamePresentationInstaller"),
             By<app::ports::profile::IPlayerProfileService>("tessaline.screens.wiring.ScreensInstaller"),
             By<app::ports::daily_bonus::IBonusLevelManager>(
                 "tessaline.features.daily_bonus.wiring.DailyBonusInstaller"),
             By<app::ports::events::IEventService>("tessaline.features.events.wiring.EventsInstaller"),
             By<app::ports::ads::AdsServiceDecorator>("tessaline.services.ads.wiring.AdsInstaller"),
             By<app::ports::backend::ILoginService>("tessaline.services.backend.wiring.BackendInstaller"),
             By<debug::GameDebugger>("tessaline.debug.wiring.DebugInstaller"),
             By<app::ports::startup::IObjectTemplates>("tessaline.composition.CompositionInstaller"),
         }) {
        // This is asserted before the lookup because operator[] would insert an empty list for an
        // unbound contract, and front() on an empty list is undefined.
        ASSERT_EQ(installers.count(k.contract), 1u) << k.contract;
        EXPECT_EQ(installers[k.contract].front(), k.installer) << k.contract;
    }
    // The same container is started at the end, so the set of bindings just listed is also shown
    // to start without an exception.
    app.Start();
}

// The app's initialisables run before those of the layers above it; the start-up road waits for a frame, so
// nothing of it (the loading screen first) happens before every layer has been initialised.
TEST(FullGameBindings, TheStartUpRoadBeginsOnlyAfterTheStart) {
    // The presentation flag stays at its default here, and no player is saved, so this is a first
    // launch.
    AppContextFixture app;
    app.Start();
    // No frame has run between Start and this check. A start-up step that showed the loading
    // screen straight from an initialiser would fail here.
    EXPECT_FALSE(app.Screens().IsScreenShown<keys::LoadingScreen>());
    EXPECT_TRUE(app.Driver().RunUntil([&] { return app.Screens().IsScreenShown<keys::LoadingScreen>(); }, 60));
    // The start-up runs to its first screen, so nothing of it is left suspended at teardown.
    EXPECT_TRUE(app.Driver().RunUntil(
        [&] {
            // Either first screen ends the wait, so the test depends only on the start-up having
            // finished and not on which way it went.
            return app.Screens().IsScreenShown<keys::TutorialScreen>() ||
                   app.Screens().IsScreenShown<keys::MainMenuScreen>();
        },
        900));
}

// Binds the clock contract a second time, in the same container as the platform layer's binding,
// to provoke the conflict. Its place in the unnamed namespace explains the "{anonymous}" in the
// message expected below.
struct SecondClockInstaller : di::Installer {
    void InstallBindings(di::Container& c) override {
        c.Bind<platform::time::IClock>().FromInstance(std::make_shared<platform::time::ManualClock>());
    }
};

TEST(FullGameBindings, AContractBoundByASecondInstallerFailsTheStartNamingBoth) {
    AppContextFixture app;
    app.Build();
    // This call stands outside the try block: adding the second binding must succeed, and the
    // conflict has to be raised by Start, once all bindings are known.
    app.Container().Install<SecondClockInstaller>();
    try {
        app.Start();
        FAIL() << "expected BindingConflictException";
    } catch (const di::BindingConflictException& e) {
        // The whole text is compared, so the contract, both installers and their order are fixed:
        // the one that bound first is named first. Renaming the installer above or its namespace
        // changes this string as well.
        EXPECT_STREQ(e.what(),
                     "Contract 'tessaline.platform.time.IClock' is bound twice in one container: by "
                     "tessaline.platform.wiring.PlatformInstaller and by "
                     "tessaline.composition.{anonymous}.SecondClockInstaller");
    }
    // After the exception the container must not count as started, so a failed start cannot be
    // taken for a running game.
    EXPECT_FALSE(app.Container().IsStarted());
}

TEST(FullGameBindings, AFakeServesItsContractThroughAnOverrideListedAsSuch) {
    AppContextFixture app;
    app.Build();
    auto clock = std::make_shared<platform::time::ManualClock>();
    // The override is registered after Build, when the platform's own binding exists, and before
    // Start. Unlike the second Bind in the test above, it replaces that binding and raises no
    // conflict.
    app.Container().Override<platform::time::IClock>().FromInstance(clock);
    app.Start();
    // Pointer equality shows that the game gets this very clock, so a test that keeps the pointer
    // steers the time the game reads.
    EXPECT_EQ(app.Container().Resolve<platform::time::IClock>(), clock);
    const auto records = app.Container().Bindings();
    // The record is searched by the contract's full name, as the records hold text and not types.
    const auto it = std::find_if(records.begin(), records.end(), [](const di::BindingRecord& r) {
        return r.contract == "tessaline.platform.time.IClock";
    });
    // The iterator is dereferenced below, so the search must have found a record.
    ASSERT_NE(it, records.end());
    EXPECT_TRUE(it->isOverride);
    // The record keeps the name of the installer whose binding was displaced, so the list still
    // shows where the real service comes from. Exactly one name is expected, as only the platform
    // layer binds the clock.
    EXPECT_EQ(it->replaces, std::vector<std::string>{"tessaline.platform.wiring.PlatformInstaller"});
    // The override stands in the list instead of the original and not beside it: one record for
    // the contract, where a second would mean that the replaced binding was still listed.
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [&](const di::BindingRecord& r) { return r.contract == it->contract; }),
              1);
}

}  // namespace
}  // namespace tessaline::composition
