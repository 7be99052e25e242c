#include "composition/screens_installer.hpp"

#include "app/save/user.hpp"
#include "app/services/profile/i_player_profile_service.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/di/container.hpp"
#include "engine/di/initializable.hpp"
#include "engine/scene/component_registry.hpp"
#include "features/daily_bonus/bonus/bonus_level_manager.hpp"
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

// Registers the in-level components with the presentation's registry before any screen is built.
class GamePresentationRegistrar final : public di::IInitializable {
public:
    using Dependencies = di::Deps<di::Optional<engine::scene::ComponentRegistry>,
                                  di::Optional<foundation::utils::di::ComponentInjectors>>;
    GamePresentationRegistrar(std::shared_ptr<engine::scene::ComponentRegistry> registry,
                              std::shared_ptr<foundation::utils::di::ComponentInjectors> injectors)
        : _registry(std::move(registry)), _injectors(std::move(injectors)) {}
    void Initialize() override {
        if (_registry && _injectors)
            presentation::RegisterGamePresentationComponents(*_registry, *_injectors);
    }

private:
    std::shared_ptr<engine::scene::ComponentRegistry> _registry;
    std::shared_ptr<foundation::utils::di::ComponentInjectors> _injectors;
};

class NoLiveEvents final : public app::states::ILevelPlayEvents {
public:
    bool HasEventInfo() const override { return false; }
    bool StartPopupShowed() const override { return false; }
    void TryCollectResourcesForStage(bool) override {}
};

class NoPopupOrder final : public app::states::IPopupOrderService {
public:
    engine::tasks::Task<void> TryToShowPopups() override { co_return; }
};

// The bonus cadence over the bonus-level manager when one is bound: finished default levels are counted in
// the save. The plain manager offers no bonus level, so there is no next bonus id.
class BonusLevelPlay final : public app::states::IBonusLevelPlay {
public:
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

// The broom sweep over the running game's field (the one last reported ready), made when first asked.
class FieldBroom final : public presentation::IBroomBoosterField {
public:
    using Dependencies = di::Deps<engine::signals::SignalBus, app::save::User>;
    FieldBroom(std::shared_ptr<engine::signals::SignalBus> bus, std::shared_ptr<app::save::User> user)
        : _bus(std::move(bus)), _user(std::move(user)) {
        _ready = _bus->Subscribe<app::signals::GameplaySignal::OnGameFieldReady>(
            [this](const app::signals::GameplaySignal::OnGameFieldReady& s) {
                _field = s.GamePlayFieldManager;
            });
    }

    bool IsCanBroomBoosterUsing() override {
        auto* sweep = Sweep();
        return !sweep || sweep->IsCanBroomBoosterUsing();
    }
    engine::tasks::Task<void> OnBroomBoosterUsedAsync() override {
        if (auto* sweep = Sweep()) co_await sweep->OnBroomBoosterUsedAsync();
    }

private:
    game::BroomSweep* Sweep() {
        auto* manager = dynamic_cast<game::GamePlayFieldManager*>(_field.Get());
        if (!manager) return nullptr;
        if (!_sweep || _manager != manager) {
            game::BroomSweepContext context;
            context.signalBus = _bus;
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
    engine::scene::ObjectPtr<engine::scene::Component> _field;
    game::GamePlayFieldManager* _manager = nullptr;
    std::unique_ptr<game::BroomSweep> _sweep;
};

// Level time banking and minutes of play while the gameplay screen is shown.
class GameplayClocks final : public presentation::IGameplayClocks {
public:
    using Dependencies = di::Deps<levels::ILevelLoader, app::save::User, app::states::TickableManager,
                                  IScreenFlow, app::services::profile::IPlayerProfileService>;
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
    void Stop() override {
        _timeTracker.Stop();
        _playtime.Stop();
    }

private:
    screens::TimeTracker _timeTracker;
    screens::Playtime _playtime;
};

}  // namespace

void ScreensInstaller::InstallBindings(di::Container& c) {
    c.Bind<GamePresentationRegistrar, di::IInitializable>().To<GamePresentationRegistrar>().AsSingle();

    // Level-play ports.
    c.Bind<app::states::ILevelPlayEvents>().To<NoLiveEvents>().AsSingle();
    c.Bind<app::states::IPopupOrderService>().To<NoPopupOrder>().AsSingle();
    c.Bind<app::states::IBonusLevelPlay>()
        .FromMethod([](di::InjectContext& ctx) -> std::shared_ptr<app::states::IBonusLevelPlay> {
            return std::make_shared<BonusLevelPlay>(
                ctx.container.TryResolve<features::daily_bonus::BonusLevelManager>());
        })
        .AsSingle();

    // The gameplay screen's ports.
    c.Bind<presentation::IBroomBoosterField>().To<FieldBroom>().AsSingle();
    c.Bind<presentation::IGameplayClocks>().To<GameplayClocks>().AsSingle();
}

}  // namespace tessaline::composition
