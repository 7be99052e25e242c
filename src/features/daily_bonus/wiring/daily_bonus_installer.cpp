#include "features/daily_bonus/wiring/daily_bonus_installer.hpp"

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/content/ui_screens.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "engine/di/container.hpp"
#include "features/daily_bonus/bonus/bonus_level_config.hpp"
#include "features/daily_bonus/bonus/bonus_level_gameplay_ui.hpp"
#include "features/daily_bonus/bonus/bonus_level_manager.hpp"
#include "features/daily_bonus/clues/daily_challenge_clues_generator.hpp"
#include "features/daily_bonus/config_asset.hpp"
#include "features/daily_bonus/daily/daily_challenge_config.hpp"
#include "features/daily_bonus/daily/daily_challenge_manager.hpp"
#include "features/daily_bonus/screens/bonus_level_screens.hpp"
#include "features/daily_bonus/screens/stand_in_screens.hpp"
#include "foundation/utils/di/component_injectors.hpp"

namespace tessaline::features::daily_bonus::wiring {

namespace di = engine::di;
namespace db = daily_bonus;

namespace {

// The daily challenge over the daily-challenge manager. The plain manager selects no day, so there is no day
// record: no level of the day is answered (the loader then loads nothing), the actual level is none (empty
// id, index -1) and nothing is left to settle; the play time and the skip state are kept by the manager.
class DailyChallengePlay final : public app::ports::daily_bonus::IDailyChallengeManager,
                                 public levels::IDailyChallengeLevelSource {
public:
    using Dependencies = di::Deps<db::DailyChallengeManager>;
    explicit DailyChallengePlay(std::shared_ptr<db::DailyChallengeManager> manager) : _manager(std::move(manager)) {}
    levels::IDailyChallengeLevelSource& LevelSource() override { return *this; }
    levels::LevelInfoPtr GetDailyChallengeLevel() override { return nullptr; }
    float AnalyticsPlayTime() const override { return static_cast<float>(_manager->AnalyticsData().PlayTime); }
    void SetupPlayTime(float seconds) override { _manager->SetupPlayTime(seconds); }
    void ClearLastSave() override { _manager->ClearLastSave(); }
    void UpdateUnfinishedData() override {}
    void SetSkipEventState(bool value) override { _manager->SetSkipEventState(value); }
    std::string ActualLevelId() const override {
        const auto day = _manager->GetActualDailyData();
        return day ? day->LevelId() : std::string();
    }
    int ActualLevelIndex() const override {
        const auto day = _manager->GetActualDailyData();
        return day ? day->LevelIndex() : -1;
    }

private:
    std::shared_ptr<db::DailyChallengeManager> _manager;
};

}  // namespace

void DailyBonusInstaller::InstallBindings(di::Container& c) {
    const auto config = _contentRoot / "config";
    c.Bind<db::DailyChallengeConfig>().FromInstance(
        db::LoadConfigAsset<db::DailyChallengeConfig>(config / "daily_challenge_config.json"));
    c.Bind<db::BonusLevelConfig>().FromInstance(
        db::LoadConfigAsset<db::BonusLevelConfig>(config / "bonus_level_config.json"));
    c.Bind<db::DailyChallengeCluesGenerator, di::IInitializable, di::IDisposable>()
        .To<db::DailyChallengeCluesGenerator>()
        .AsSingle();
    c.Bind<db::DailyChallengeManager, di::IInitializable, di::IDisposable>().To<db::DailyChallengeManager>().AsSingle();
    c.Bind<db::BonusLevelManager, app::ports::daily_bonus::IBonusLevelManager, di::IInitializable, di::IDisposable>()
        .To<db::BonusLevelManager>()
        .AsSingle();
    c.Bind<app::ports::daily_bonus::IDailyChallengeManager>().To<DailyChallengePlay>().AsSingle();

    // The bonus panel of the gameplay screen and the pieces of the bonus screens.
    {
        using foundation::utils::di::RegisterComponent;
        auto& registry = c.Registry<engine::scene::ComponentRegistry>();
        auto& injectors = c.Registry<foundation::utils::di::ComponentInjectors>();
        RegisterComponent<BonusLevelGameplayUi>(registry, injectors, c.CurrentInstaller());
        RegisterComponent<QuoteCompleteMessage>(registry, injectors, c.CurrentInstaller());
        RegisterComponent<BonusLevelQuoteIcon>(registry, injectors, c.CurrentInstaller());
        RegisterComponent<WinScreenQuoteBlock>(registry, injectors, c.CurrentInstaller());
    }

    // The module's screens.
    using app::content::UIScreens;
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
