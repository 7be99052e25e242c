/*
 * Binds the tutorials, the daily challenge, the bonus levels and the rating service. The two
 * configuration files are read while the bindings are installed, and the managers are left for the
 * container to make. Managers that need a start and an end are also bound as IInitializable and
 * IDisposable, under the same single object.
 */
#include "composition/features_installer.hpp"

#include "features/daily_bonus/bonus/bonus_level_config.hpp"
#include "features/daily_bonus/bonus/bonus_level_manager.hpp"
#include "features/daily_bonus/clues/daily_challenge_clues_generator.hpp"
#include "features/daily_bonus/config_asset.hpp"
#include "features/daily_bonus/daily/daily_challenge_config.hpp"
#include "features/daily_bonus/daily/daily_challenge_manager.hpp"
#include "game/presentation/tutorials/tutorial_services.hpp"
#include "screens/flow/like_rate_us_service.hpp"

namespace tessaline::composition {

namespace di = engine::di;
namespace db = features::daily_bonus;
namespace tut = game::presentation;

void FeaturesInstaller::InstallBindings(di::Container& c) {
    const auto config = _environment.contentRoot / "config";
    // Loaded at once and bound as a finished instance, so the content root must already be right
    // when this installer runs.
    c.Bind<db::DailyChallengeConfig>().FromInstance(
        db::LoadConfigAsset<db::DailyChallengeConfig>(config / "daily_challenge_config.json"));
    c.Bind<db::BonusLevelConfig>().FromInstance(
        db::LoadConfigAsset<db::BonusLevelConfig>(config / "bonus_level_config.json"));

    // Tutorials.
    c.Bind<tut::TutorialGamePlayManager, di::IInitializable, di::IDisposable>()
        .To<tut::TutorialGamePlayManager>()
        .AsSingle();
    // The factories and TutorialVersion3Manager are bound under their own class alone, so the
    // container neither initialises nor disposes them, unlike TutorialGamePlayManager above.
    c.Bind<tut::TutorialSequenceFactory>().To<tut::TutorialSequenceFactory>().AsSingle();
    c.Bind<tut::TutorialStepFactory>().To<tut::TutorialStepFactory>().AsSingle();
    c.Bind<tut::TutorialVersion3Manager>().To<tut::TutorialVersion3Manager>().AsSingle();

    // Daily challenge and bonus levels.
    c.Bind<db::DailyChallengeCluesGenerator, di::IInitializable, di::IDisposable>()
        .To<db::DailyChallengeCluesGenerator>()
        .AsSingle();
    c.Bind<db::DailyChallengeManager, di::IInitializable, di::IDisposable>()
        .To<db::DailyChallengeManager>()
        .AsSingle();
    c.Bind<db::BonusLevelManager, di::IInitializable, di::IDisposable>().To<db::BonusLevelManager>().AsSingle();

    c.Bind<screens::ILikeRateUsService>().To<screens::LikeRateUsService>().AsSingle();
}

}  // namespace tessaline::composition
