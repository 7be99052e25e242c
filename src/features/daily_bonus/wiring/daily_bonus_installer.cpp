/*
 * Connects the daily challenge and the bonus levels to the container when the app's bindings are
 * installed. It first reads the two config files and binds the results as ready instances, then
 * binds the clue generator and the two managers, and last registers scene components and screens.
 * Other features reach the managers through port interfaces; a small adapter here turns the daily
 * manager's counters into the form the analytics port expects. The config files are read while
 * InstallBindings runs, not when a config is first asked for.
 */
#include "features/daily_bonus/wiring/daily_bonus_installer.hpp"

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/content/ui_screens.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "app/ports/analytics/i_daily_challenge_analytics_source.hpp"
#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "engine/di/container.hpp"
#include "features/daily_bonus/bonus/bonus_level_config.hpp"
#include "features/daily_bonus/bonus/bonus_level_gameplay_ui.hpp"
#include "features/daily_bonus/bonus/bonus_level_manager.hpp"
#include "features/daily_bonus/clues/daily_challenge_clues_generator.hpp"
#include "game/core/field/i_game_play_service.hpp"
#include "features/daily_bonus/config_asset.hpp"
#include "features/daily_bonus/daily/daily_challenge_config.hpp"
#include "features/daily_bonus/daily/daily_challenge_manager.hpp"
#include "app/states/app_state_machine.hpp"
#include "features/daily_bonus/screens/bonus_level_screens.hpp"
#include "features/daily_bonus/screens/daily_calendar.hpp"
#include "features/daily_bonus/screens/daily_challenge_ui_module.hpp"
#include "features/daily_bonus/screens/daily_tutorials.hpp"
#include "engine/scene/component_registry.hpp"
#include "foundation/utils/di/component_injectors.hpp"

namespace tessaline::features::daily_bonus::wiring {

namespace di = engine::di;
namespace db = daily_bonus;

namespace {

// What the level-type analytics read of the daily attempt.
class DailyChallengeAnalyticsSource final : public app::ports::analytics::IDailyChallengeAnalyticsSource {
public:
    using Dependencies = di::Deps<db::DailyChallengeManager>;
    // The manager is used unchecked in both methods below, so it must not be null.
    explicit DailyChallengeAnalyticsSource(std::shared_ptr<db::DailyChallengeManager> manager)
        : _manager(std::move(manager)) {}
    // Asks the manager on each call, so a newly selected date shows at once.
    platform::time::DateTime SelectedChallengeDate() const override { return _manager->SelectedChallengeDate(); }
    // Returns a copy of the counters as they stand now; a caller that keeps the result doesn't see
    // later mistakes or boosters. The copy goes field by field because the port has its own data
    // type, so a counter added to the manager reaches analytics only when it is also added here.
    app::ports::analytics::DailyChallengeAnalyticsData AnalyticsData() const override {
        const auto& counters = _manager->AnalyticsData();
        app::ports::analytics::DailyChallengeAnalyticsData data;
        data.MistakesDone = counters.MistakesDone;
        data.BoostersUsed = counters.BoostersUsed;
        data.BroomBoosterUsing = counters.BroomBoosterUsing;
        data.SecondChances = counters.SecondChances;
        data.PlayTime = counters.PlayTime;
        return data;
    }

private:
    // Shared ownership keeps the manager alive for as long as this source exists.
    std::shared_ptr<db::DailyChallengeManager> _manager;
};

}  // namespace

void DailyBonusInstaller::InstallBindings(di::Container& c) {
    // With a content root of "data", the daily config is read from
    // data/config/daily_challenge_config.json.
    const auto config = _contentRoot / "config";
    // LoadConfigAsset runs right here, before the container receives the instance, so the content
    // root must already be in place when the installer runs.
    c.Bind<db::DailyChallengeConfig>().FromInstance(
        db::LoadConfigAsset<db::DailyChallengeConfig>(config / "daily_challenge_config.json"));
    c.Bind<db::BonusLevelConfig>().FromInstance(
        db::LoadConfigAsset<db::BonusLevelConfig>(config / "bonus_level_config.json"));
    // The generator has no port: it is bound under its own type and under the two lifetime
    // interfaces for start and disposal.
    c.Bind<db::DailyChallengeCluesGenerator, di::IInitializable, di::IDisposable>()
        .To<db::DailyChallengeCluesGenerator>()
        .AsSingle();
    // Bound under the concrete type as well as the port, because DailyChallengeAnalyticsSource
    // depends on the concrete DailyChallengeManager. Dropping that contract would leave the source
    // without its dependency.
    c.Bind<db::DailyChallengeManager, app::ports::daily_bonus::IDailyChallengeManager, di::IInitializable,
           di::IDisposable>()
        .To<db::DailyChallengeManager>()
        .AsSingle();
    // Same pattern as the daily manager: concrete type, port and both lifetime interfaces in one
    // single-instance binding.
    c.Bind<db::BonusLevelManager, app::ports::daily_bonus::IBonusLevelManager, di::IInitializable, di::IDisposable>()
        .To<db::BonusLevelManager>()
        .AsSingle();

    // The bonus panel of the gameplay screen and the pieces of the bonus screens.
    {
        using foundation::utils::di::RegisterComponent;
        // Each component goes into two container-wide registries, one for scene components and one
        // for injectors, together with the installer that is running. A new bonus panel piece
        // needs its own RegisterComponent line here.
        auto& registry = c.Registry<engine::scene::ComponentRegistry>();
        auto& injectors = c.Registry<foundation::utils::di::ComponentInjectors>();
        RegisterComponent<BonusLevelGameplayUi>(registry, injectors, c.CurrentInstaller());
        RegisterComponent<QuoteCompleteMessage>(registry, injectors, c.CurrentInstaller());
        RegisterComponent<BonusLevelQuoteIcon>(registry, injectors, c.CurrentInstaller());
        RegisterComponent<WinScreenQuoteBlock>(registry, injectors, c.CurrentInstaller());
    }
    // Consumers ask for the port only; the adapter class is local to this file and can't be named
    // elsewhere.
    c.Bind<app::ports::analytics::IDailyChallengeAnalyticsSource>().To<DailyChallengeAnalyticsSource>().AsSingle();

    // The module's gameplay-screen panel.
    foundation::utils::di::RegisterComponent<DailyChallengeUiModule>(
        c.Registry<engine::scene::ComponentRegistry>(), c.Registry<foundation::utils::di::ComponentInjectors>(),
        c.CurrentInstaller());
    foundation::utils::di::RegisterComponent<DailyChallengeButton>(
        c.Registry<engine::scene::ComponentRegistry>(), c.Registry<foundation::utils::di::ComponentInjectors>(),
        c.CurrentInstaller());

    // The module's screens.
    using app::content::UIScreens;
    // Each screen type is paired by hand with an id string. The compiler can't check the pairing,
    // so two swapped ids would still build; change a type and its id together.
    UIScreens::Register<DailyChallengeWinScreen>(c, "a65ba8b3d029adb40904dcdf9f670ad0");
    UIScreens::Register<DailyChallengeCalendarMini>(c, "33dfb6e1b26cae943ad6e48c908f6b33");
    UIScreens::Register<DailyChallengeCalendar>(c, "ed679de0192674444915e1651708d410");
    UIScreens::Register<DailyChallengeGreetingTutorial>(c, "ffd9656b532db30429316a9b0c31c3e8");
    UIScreens::Register<DailyChallengeInLevelTutorial>(c, "0093a93d0c335f7418419810c810d87d");
    UIScreens::Register<DailyChallengeMenuTutorial>(c, "b394c07d14d3fbf40be72c1c1b571370");
    UIScreens::Register<DailyChallengeSkipScreen>(c, "81ed977f78880f242a344085cafb8179");
    UIScreens::Register<BonusLevelAnnouncementPopUp>(c, "547505edcd700bb43b0636962d36b03d");
    UIScreens::Register<BonusLevelWinScreen>(c, "3cbd4b00dc6a22646b6afadcff1d2bdb");
    UIScreens::Register<BonusLevelSkipScreen>(c, "727adf61b8c4ac8428fa6f51724bcf99");
}

}  // namespace tessaline::features::daily_bonus::wiring
