/*
 * Binds the daily challenge, the bonus levels and a minimal set of live-event services. Two small
 * adapters defined here serve the level-play states: one answers that no event is running, the
 * other forwards bonus-level calls to the bonus manager and uses the level loader for ids and the
 * current level. InstallBindings reads the two config files immediately, while the other objects
 * are described by type or factory for the container to build.
 */
#include "features/wiring/features_installer.hpp"

#include "app/config/config_providers.hpp"
#include "app/levels/i_level_loader.hpp"
#include "app/save/user.hpp"
#include "app/services/events/event_resource_loader.hpp"
#include "app/services/events/i_event_service.hpp"
#include "app/services/events/i_notification_service.hpp"
#include "app/services/events/notification_manager.hpp"
#include "app/states/level_play_ports.hpp"
#include "engine/content/content_system.hpp"
#include "engine/content/resources.hpp"
#include "engine/di/container.hpp"
#include "engine/signals/signal_bus.hpp"
#include "features/daily_bonus/bonus/bonus_level_config.hpp"
#include "features/daily_bonus/bonus/bonus_level_manager.hpp"
#include "features/daily_bonus/clues/daily_challenge_clues_generator.hpp"
#include "features/daily_bonus/config_asset.hpp"
#include "features/daily_bonus/daily/daily_challenge_config.hpp"
#include "features/daily_bonus/daily/daily_challenge_manager.hpp"
#include "features/events/check_notifications.hpp"
#include "features/events/content_event_resource_loader.hpp"
#include "features/events/least_event_service.hpp"
#include "features/events/least_notification_manager.hpp"
#include "features/events/least_notification_service.hpp"
#include "features/events/notification_builder.hpp"
#include "features/events/notification_event_builder.hpp"
#include "features/events/notification_scheduler.hpp"
#include "features/events/notification_settings.hpp"
#include "features/events/resources_distributor.hpp"
#include "foundation/assets/i_asset_provider.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::features::wiring {

namespace di = engine::di;
namespace db = daily_bonus;

namespace {

class NoLiveEvents final : public app::states::ILevelPlayEvents {
public:
    bool HasEventInfo() const override { return false; }
    bool StartPopupShowed() const override { return false; }
    // Does nothing whichever flag is passed: with no event there is no stage to collect for.
    void TryCollectResourcesForStage(bool) override {}
};

// The bonus cadence over the bonus-level manager: finished default levels are counted in the save. The
// plain manager never offers a bonus level; the next one is still named, so a bonus level can be played
// when entered, and its quote tiles report their quotes.
class BonusLevelPlay final : public app::states::IBonusLevelPlay {
public:
    using Dependencies = di::Deps<db::BonusLevelManager, di::Optional<levels::ILevelLoader>>;
    // The loader is an optional dependency and may be null, so each use below checks it. The
    // manager is required and is used without a check.
    BonusLevelPlay(std::shared_ptr<db::BonusLevelManager> manager, std::shared_ptr<levels::ILevelLoader> loader)
        : _manager(std::move(manager)), _loader(std::move(loader)) {}
    void OnDefaultLevelFinished() override { _manager->OnDefaultLevelFinished(); }
    std::string NextBonusLevelId() override {
        // The manager supplies the position and the loader turns it into a level id. Without a
        // loader the result is an empty string and the manager is not asked, so callers must be
        // ready for an empty id.
        return _loader ? _loader->GetLevelId(levels::LevelType::BonusLevel, _manager->NextBonusLevelIndex())
                       : std::string();
    }
    void CompleteBonusLevel(const levels::LevelInfoPtr& levelInfo) override { _manager->CompleteBonusLevel(levelInfo); }
    // Asks whether the feature is available, which is a different question from LevelIsBonus: that
    // one looks at the level now held by the loader.
    bool BonusGameAvailable() override { return _manager->IsFeatureAvailable(); }
    bool LevelIsBonus() const override {
        // Read afresh on each call, so the answer follows the loader. With no loader or no current
        // level it is false.
        const auto level = _loader ? _loader->LevelInfo() : nullptr;
        return level && level->GetLevelType() == levels::LevelType::BonusLevel;
    }
    void UpdateActiveQuoteIDs(int quoteId) override { _manager->UpdateActiveQuoteIDs(quoteId); }
    void UpdateUnfinishedData() override { _manager->UpdateUnfinishedData(); }
    // The handle is passed on as the manager gives it; it can be empty, so callers should check it
    // before use.
    engine::scene::ObjectPtr<engine::scene::Component> GamePlayFieldManager() const override {
        return _manager->GamePlayFieldManager();
    }
    // A raw pointer passed on from the manager; this class neither owns it nor checks it.
    app::services::analytics::IBonusLevelsAnalytics* BonusLevelsAnalytics() const override {
        return _manager->BonusLevelsAnalytics();
    }

private:
    // Shared ownership keeps the manager alive for as long as this adapter exists, whatever order
    // the container releases them in.
    std::shared_ptr<db::BonusLevelManager> _manager;
    std::shared_ptr<levels::ILevelLoader> _loader;
};

}  // namespace

void FeaturesInstaller::InstallBindings(di::Container& c) {
    namespace contracts = app::services::events;
    // _contentRoot must be set before installation, because both files below are loaded during
    // this call. With a root of "/data" the first path is
    // "/data/config/daily_challenge_config.json".
    const auto config = _contentRoot / "config";

    // Daily challenge and bonus levels.
    c.Bind<db::DailyChallengeConfig>().FromInstance(
        db::LoadConfigAsset<db::DailyChallengeConfig>(config / "daily_challenge_config.json"));
    // FromInstance takes a finished object, so this config is fixed at installation; later edits
    // to the file are not picked up through this binding.
    c.Bind<db::BonusLevelConfig>().FromInstance(
        db::LoadConfigAsset<db::BonusLevelConfig>(config / "bonus_level_config.json"));
    // The two lifetime interfaces let the container start and dispose the object along with its
    // own life. The two managers below are bound the same way.
    c.Bind<db::DailyChallengeCluesGenerator, di::IInitializable, di::IDisposable>()
        .To<db::DailyChallengeCluesGenerator>()
        .AsSingle();
    c.Bind<db::DailyChallengeManager, di::IInitializable, di::IDisposable>().To<db::DailyChallengeManager>().AsSingle();
    // BonusLevelPlay receives this same single manager, so levels finished through the adapter are
    // counted in the object the rest of the game sees.
    c.Bind<db::BonusLevelManager, di::IInitializable, di::IDisposable>().To<db::BonusLevelManager>().AsSingle();
    // Only the interface is bound, as the adapter class is local to this file and cannot be named
    // elsewhere.
    c.Bind<app::states::IBonusLevelPlay>().To<BonusLevelPlay>().AsSingle();

    // Live events and notifications.
    c.Bind<app::states::ILevelPlayEvents>().To<NoLiveEvents>().AsSingle();
    c.Bind<contracts::INotificationService>().To<events::LeastNotificationService>().AsSingle();
    c.Bind<events::NotificationBuilder>().ToSelf().AsSingle();
    c.Bind<events::NotificationScheduler>().ToSelf().AsSingle();
    c.Bind<events::INotificationSettings>().To<events::NotificationSettings>().AsSingle();
    // One object serves both as the checker and as a listener for application events.
    c.Bind<events::CheckNotifications, foundation::app_events::IApplicationEventsListener>()
        .To<events::CheckNotifications>()
        .AsSingle();
    // Callers see only the NotificationManager contract. The concrete class can be replaced here
    // without touching them, as long as the replacement also supports both lifetime interfaces.
    c.Bind<contracts::NotificationManager, di::IInitializable, di::IDisposable>()
        .To<events::LeastNotificationManager>()
        .AsSingle();
    c.Bind<events::NotificationEventBuilder>().ToSelf().AsSingle();
    // The event content, under the loader's own class only: the container neither initialises nor disposes it.
    c.Bind<contracts::EventResourceLoader>()
        .FromMethod([](di::InjectContext& ctx) -> std::shared_ptr<contracts::EventResourceLoader> {
            auto& k = ctx.container;
            // C++ does not fix the order in which these arguments are evaluated, so no Resolve
            // call may rely on another having run first.
            return std::make_shared<events::ContentEventResourceLoader>(
                k.Resolve<app::save::User>(), k.Resolve<app::config::RegularEventsConfigProvider>(),
                k.Resolve<app::config::EventSystemCalendarConfigProvider>(),
                k.Resolve<foundation::assets::IAssetProvider>(), k.Resolve<engine::content::ContentSystem>(),
                k.Resolve<engine::content::Resources>(), k.Resolve<engine::signals::SignalBus>(),
                k.Resolve<platform::time::IClock>());
        })
        .AsSingle();
    // Bound without lifetime interfaces, so the container has nothing to start or dispose for this
    // service.
    c.Bind<contracts::IEventService>().To<events::LeastEventService>().AsSingle();
    // Bound under its own class only, so consumers must ask for ResourcesDistributor itself.
    c.Bind<events::ResourcesDistributor>().ToSelf().AsSingle();
}

}  // namespace tessaline::features::wiring
