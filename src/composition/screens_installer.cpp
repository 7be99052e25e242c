/*
 * Supplies the ports that level play and the gameplay screen call, mostly through small classes
 * defined here. Some work over real services: the finish event, the bonus count, the broom sweep
 * and the play clocks. Others answer at once that there is nothing, so their callers go on without
 * live events, popups or ads. The bindings at the end tie each class to its port, and the
 * registrar joins in when the container initialises its objects.
 */
#include "composition/screens_installer.hpp"

#include <fmt/format.h>

#include "app/device/localization_service.hpp"
#include "app/save/user.hpp"
#include "app/services/analytics/analytics_service_wrapper.hpp"
#include "app/services/profile/i_player_profile_service.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/di/container.hpp"
#include "engine/di/initializable.hpp"
#include "engine/scene/component_registry.hpp"
#include "features/daily_bonus/bonus/bonus_level_manager.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "foundation/utils/di/component_injectors.hpp"
#include "game/core/field/broom_sweep.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/levels/level_loader.hpp"
#include "game/presentation/game_presentation_components.hpp"
#include "game/presentation/gameplay_ports.hpp"
#include "screens/flow/play_timers.hpp"

namespace tessaline::composition {

namespace di = engine::di;
namespace presentation = game::presentation;
using app::states::IScreenFlow;

namespace {

auto Log() {
    return foundation::logging::LogManager::GetLogger("ScreensInstaller");
}

// Registers the in-level components with the presentation's registry before any screen is built.
class GamePresentationRegistrar final : public di::IInitializable {
public:
    using Dependencies = di::Deps<di::Optional<engine::scene::ComponentRegistry>,
                                  di::Optional<foundation::utils::di::ComponentInjectors>>;
    GamePresentationRegistrar(std::shared_ptr<engine::scene::ComponentRegistry> registry,
                              std::shared_ptr<foundation::utils::di::ComponentInjectors> injectors)
        : _registry(std::move(registry)), _injectors(std::move(injectors)) {}
    void Initialize() override {
        // Registration needs both registries; if either is absent, nothing is registered and
        // start-up goes on.
        if (_registry && _injectors)
            presentation::RegisterGamePresentationComponents(*_registry, *_injectors);
    }

private:
    std::shared_ptr<engine::scene::ComponentRegistry> _registry;
    std::shared_ptr<foundation::utils::di::ComponentInjectors> _injectors;
};

// "g_finish_level" with the loaded level's facts, through the analytics front.
class LevelTypeAnalytics final : public app::states::IAnalyticsByLevelTypeService {
public:
    using Dependencies = di::Deps<app::services::analytics::AnalyticsServiceWrapper, levels::ILevelLoader,
                                  app::save::User, di::Optional<app::device::ILocalizationService>>;
    LevelTypeAnalytics(std::shared_ptr<app::services::analytics::AnalyticsServiceWrapper> analytics,
                       std::shared_ptr<levels::ILevelLoader> levelLoader,
                       std::shared_ptr<app::save::User> user,
                       std::shared_ptr<app::device::ILocalizationService> localization)
        : _analytics(std::move(analytics)),
          _levelLoader(std::move(levelLoader)),
          _user(std::move(user)),
          _localization(std::move(localization)) {}

    void FinishLevelEvent() override {
        // The level is checked before the payload is put together, since the id and the two type
        // flags are read through it.
        auto level = _levelLoader->LevelInfo();
        if (!level) {
            foundation::logging::LogWarning(Log(), "g_finish_level without a loaded level is not sent");
            return;
        }
        // An ordered object keeps the keys in the order they are written here; the plain json type
        // would sort them by name.
        nlohmann::ordered_json p;
        // The index is sent one higher than it is saved: index 0 goes out as 1, index 11 as 12.
        p["level_order"] = _user->LevelIndex() + 1;
        p["level_id"] = level->id;
        // Without a localization service the language falls back to "en".
        p["local"] = _localization ? _localization->GetCurrentLanguage() : std::string("en");
        // The cast drops a fraction instead of rounding, so 83.9 seconds would be sent as 83.
        p["sec_count"] = static_cast<int>(_user->LastPlayedLevelTimeSpent());
        // The two flags exclude each other, and a level of another type sends both as false.
        p["daily_level"] = level->levelType == levels::LevelType::DailyChallenge;
        p["bonus_level"] = level->levelType == levels::LevelType::BonusLevel;
        using app::services::analytics::AnalyticsType;
        // The types are combined as flags, so one call addresses both destinations.
        _analytics->SendEvent("g_finish_level", p, AnalyticsType::Firebase | AnalyticsType::InHouse);
    }

private:
    std::shared_ptr<app::services::analytics::AnalyticsServiceWrapper> _analytics;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::device::ILocalizationService> _localization;
};

// Live events answered as absent: there is no event, no start popup has been shown, and collecting
// stage resources does nothing.
class NoLiveEvents final : public app::states::ILevelPlayEvents {
public:
    bool HasEventInfo() const override { return false; }
    bool StartPopupShowed() const override { return false; }
    void TryCollectResourcesForStage(bool) override {}
};

class NoPopupOrder final : public app::states::IPopupOrderService {
public:
    // The co_return makes this a coroutine that finishes without showing anything, so a caller
    // awaiting the popups simply goes on.
    engine::tasks::Task<void> TryToShowPopups() override { co_return; }
};

// The bonus cadence over the bonus-level manager when one is bound: finished default levels are counted in
// the save. The plain manager offers no bonus level, so there is no next bonus id.
class BonusLevelPlay final : public app::states::IBonusLevelPlay {
public:
    // The manager may be null. Finished levels are then not counted and completed bonus levels are
    // dropped without a message.
    explicit BonusLevelPlay(std::shared_ptr<features::daily_bonus::BonusLevelManager> manager)
        : _manager(std::move(manager)) {}
    void OnDefaultLevelFinished() override {
        if (_manager) _manager->OnDefaultLevelFinished();
    }
    std::string NextBonusLevelId() override { return {}; }
    void CompleteBonusLevel(const levels::LevelInfoPtr& levelInfo) override {
        if (_manager) _manager->CompleteBonusLevel(levelInfo);
    }

private:
    std::shared_ptr<features::daily_bonus::BonusLevelManager> _manager;
};

// The booster buttons' view of the ads front until the ads subsystem binds one: no ad is ever ready, so an
// offer ends in the connection dialog.
class NoBoosterAds final : public presentation::IBoosterAds {
public:
    using Dependencies = di::Deps<IScreenFlow>;
    explicit NoBoosterAds(std::shared_ptr<IScreenFlow> screens) : _screens(std::move(screens)) {}
    bool IsRewardedVideoReady() override { return false; }
    bool IsInterstitialReady() override { return false; }
    // Ends with false without waiting for anything, so no reward is reported even if a caller
    // skips the readiness checks.
    engine::tasks::Task<bool> ShowRewardedVideoAsync(std::string, bool) override { co_return false; }
    void ShowNoInternetConnectionPopupForRewardCheck() override {
        _screens->ShowScreen("CheckInternetConnectionDialog");
    }

private:
    std::shared_ptr<IScreenFlow> _screens;
};

// The broom sweep over the running game's field (the one last reported ready), made when first asked.
class FieldBroom final : public presentation::IBroomBoosterField {
public:
    using Dependencies = di::Deps<engine::signals::SignalBus, app::save::User>;
    FieldBroom(std::shared_ptr<engine::signals::SignalBus> bus, std::shared_ptr<app::save::User> user)
        : _bus(std::move(bus)), _user(std::move(user)) {
        // The handler captures this, so the object has to stay at its address for as long as the
        // subscription lives.
        _ready = _bus->Subscribe<app::signals::GameplaySignal::OnGameFieldReady>(
            [this](const app::signals::GameplaySignal::OnGameFieldReady& s) {
                _field = s.GamePlayFieldManager;
            });
    }

    // With no field to sweep the answer is true, and using the booster then finishes without a
    // sweep.
    bool IsCanBroomBoosterUsing() override {
        auto* sweep = Sweep();
        return !sweep || sweep->IsCanBroomBoosterUsing();
    }
    engine::tasks::Task<void> OnBroomBoosterUsedAsync() override {
        if (auto* sweep = Sweep()) co_await sweep->OnBroomBoosterUsedAsync();
    }

private:
    // Gives the sweep for the current field, or null when there is none. The sweep is kept between
    // calls and replaced once another manager has been reported: calls during field A share one
    // sweep, and the first call after B is reported makes a new one.
    game::BroomSweep* Sweep() {
        auto field = _field.lock();
        // The cast yields null both for an expired field and for a handler of another class, so
        // the one check below covers the two cases.
        auto* manager = dynamic_cast<game::GamePlayFieldManager*>(field.get());
        if (!manager) return nullptr;
        if (!_sweep || _manager != manager) {
            game::BroomSweepContext context;
            context.signalBus = _bus;
            // The callback holds the save weakly, so a sweep does not prolong its life; once the
            // save is gone the callback does nothing.
            std::weak_ptr<app::save::User> user = _user;
            context.onBroomBoosterApplied = [user] {
                if (auto u = user.lock()) u->OnBroomBoosterApplied();
            };
            _sweep = std::make_unique<game::BroomSweep>(*manager, std::move(context));
            _manager = manager;
        }
        return _sweep.get();
    }

    std::shared_ptr<engine::signals::SignalBus> _bus;
    std::shared_ptr<app::save::User> _user;
    engine::signals::Subscription _ready;
    // Weak, so that this port does not keep a finished game's field alive.
    std::weak_ptr<game::IGamePlayFieldHandler> _field;
    // Marks which manager the sweep was made for. It is compared and not read through, because it
    // does not keep the manager alive.
    game::GamePlayFieldManager* _manager = nullptr;
    std::unique_ptr<game::BroomSweep> _sweep;
};

// Level time banking and minutes of play while the gameplay screen is shown.
class GameplayClocks final : public presentation::IGameplayClocks {
public:
    using Dependencies = di::Deps<levels::ILevelLoader, app::save::User, app::states::TickableManager,
                                  IScreenFlow, app::services::profile::IPlayerProfileService>;
    // The first four services feed the time tracker and the profile feeds the playtime, whose
    // callback is left empty here.
    GameplayClocks(std::shared_ptr<levels::ILevelLoader> levelLoader, std::shared_ptr<app::save::User> user,
                   std::shared_ptr<app::states::TickableManager> tickableManager,
                   std::shared_ptr<IScreenFlow> screens,
                   std::shared_ptr<app::services::profile::IPlayerProfileService> profile)
        : _timeTracker(std::move(levelLoader), std::move(user), std::move(tickableManager),
                       std::move(screens)),
          _playtime(std::move(profile), [] {}) {}

    void Start() override {
        _timeTracker.Start();
        _playtime.Start();
    }
    // Both clocks are stopped together, as they were started, so level time and minutes of play
    // cover the same stretch of the screen.
    void Stop() override {
        _timeTracker.Stop();
        _playtime.Stop();
    }

private:
    screens::TimeTracker _timeTracker;
    screens::Playtime _playtime;
};

}  // namespace

// Turns the request into a text entry, logs and records it, and reports that no ad was shown.
engine::tasks::Task<bool> RecordingLevelPlayAds::ShowInterstitialAsync(
    app::states::InterstitialRequest request) {
    // The finish placement gives plain "game_finish". Any other placement takes the daily form
    // with its level: id 7 and number 3 give "game_finish_daily:7:3".
    std::string entry = request.placement == app::states::InterstitialPlacement::GameFinish
                            ? std::string("game_finish")
                            : fmt::format("game_finish_daily:{}:{}", request.levelId, request.levelNumber);
    // Logging comes before the push, which moves the text out of entry and leaves nothing
    // dependable to print.
    foundation::logging::LogInformation(Log(), "Interstitial {0} asked for; no ad is shown", entry);
    requests.push_back(std::move(entry));
    co_return false;
}

void ScreensInstaller::InstallBindings(di::Container& c) {
    // Bound under IInitializable as well as its own type, so that the container's initialise pass
    // reaches it.
    c.Bind<GamePresentationRegistrar, di::IInitializable>().To<GamePresentationRegistrar>().AsSingle();

    // Level-play ports.
    c.Bind<RecordingLevelPlayAds, app::states::ILevelPlayAds>().To<RecordingLevelPlayAds>().AsSingle();
    c.Bind<app::states::IAnalyticsByLevelTypeService>().To<LevelTypeAnalytics>().AsSingle();
    c.Bind<app::states::ILevelPlayEvents>().To<NoLiveEvents>().AsSingle();
    c.Bind<app::states::IPopupOrderService>().To<NoPopupOrder>().AsSingle();
    // Built by hand because the class lists no dependencies and its manager is optional. The
    // lookup happens when the port is resolved, not here, so the manager may be bound by an
    // installer that runs later.
    c.Bind<app::states::IBonusLevelPlay>()
        .FromMethod([](di::InjectContext& ctx) -> std::shared_ptr<app::states::IBonusLevelPlay> {
            return std::make_shared<BonusLevelPlay>(
                ctx.container.TryResolve<features::daily_bonus::BonusLevelManager>());
        })
        .AsSingle();

    // The gameplay screen's ports.
    c.Bind<presentation::IBoosterAds>().To<NoBoosterAds>().AsSingle();
    // A single instance matters for this port, which holds the subscription, the current field and
    // the sweep made for it.
    c.Bind<presentation::IBroomBoosterField>().To<FieldBroom>().AsSingle();
    // Single as well, since Stop has to reach the same clocks that Start set going.
    c.Bind<presentation::IGameplayClocks>().To<GameplayClocks>().AsSingle();
}

}  // namespace tessaline::composition
