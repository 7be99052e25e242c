/*
 * Registers the gameplay screen, its in-level components, the tutorial services and a broom
 * booster adapter with the container. The adapter links the booster interface to the field in
 * play: it keeps the field named by the latest ready signal, and both of its calls go through
 * Sweep(), which turns that field into a sweep or into null. The signal therefore has to arrive
 * before the broom can act, and a change of field takes effect at the next call.
 */
#include "app/content/ui_screens.hpp"
#include "game/presentation/gameplay_ui.hpp"
#include "game/presentation/wiring/game_presentation_installer.hpp"

#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/di/container.hpp"
#include "engine/di/initializable.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/signals/signal_bus.hpp"
#include "foundation/utils/di/component_injectors.hpp"
#include "game/core/field/boosters/booster_game_play_manager.hpp"
#include "game/core/field/broom_sweep.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/presentation/game_presentation_components.hpp"
#include "game/presentation/i_broom_booster_field.hpp"
#include "game/presentation/tutorials/tutorial_services.hpp"

namespace tessaline::game::presentation::wiring {

namespace di = engine::di;
namespace presentation = game::presentation;

namespace {

// The broom sweep over the running game's field (the one last reported ready), made when first asked.
class FieldBroom final : public presentation::IBroomBoosterField {
public:
    using Dependencies = di::Deps<engine::signals::SignalBus, app::save::User, game::BoosterGamePlayManager>;
    FieldBroom(std::shared_ptr<engine::signals::SignalBus> bus, std::shared_ptr<app::save::User> user,
               std::shared_ptr<game::BoosterGamePlayManager> boosters)
        : _bus(std::move(bus)), _user(std::move(user)), _boosters(std::move(boosters)) {
        // The handler only stores the field. The sweep for it is built later, in Sweep(), so a
        // field that is never swept costs nothing.
        _ready = _bus->Subscribe<app::signals::GameplaySignal::OnGameFieldReady>(
            [this](const app::signals::GameplaySignal::OnGameFieldReady& s) { _field = s.GamePlayFieldManager; });
    }

    // With no field yet the answer is true, and OnBroomBoosterUsedAsync() then finishes without
    // doing anything.
    bool IsCanBroomBoosterUsing() override {
        auto* sweep = Sweep();
        return !sweep || sweep->IsCanBroomBoosterUsing();
    }
    engine::tasks::Task<void> OnBroomBoosterUsedAsync() override {
        if (auto* sweep = Sweep()) co_await sweep->OnBroomBoosterUsedAsync();
    }

private:
    game::BroomSweep* Sweep() {
        // The cast gives null both when no field is stored and when the component is of another
        // type, so callers have to test the result of Sweep().
        auto* manager = dynamic_cast<game::GamePlayFieldManager*>(_field.Get());
        if (!manager) return nullptr;
        // A sweep is bound to the manager it was built with. It is reused while the manager stays
        // the same and replaced once another field has been reported.
        if (!_sweep || _manager != manager) {
            game::BroomSweepContext context;
            context.signalBus = _bus;
            context.boosters = _boosters;
            // The callback holds the user weakly, so it does not prolong the user's life; once the
            // user is gone, the notification is skipped.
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
    std::shared_ptr<game::BoosterGamePlayManager> _boosters;
    engine::signals::Subscription _ready;
    engine::scene::ObjectPtr<engine::scene::Component> _field;
    game::GamePlayFieldManager* _manager = nullptr;
    std::unique_ptr<game::BroomSweep> _sweep;
};

}  // namespace

void GamePresentationInstaller::InstallBindings(di::Container& c) {
    app::content::UIScreens::Register<GameplayUi>(c, "7fcf24ee84c6f4d548b4fdbdb123c0e7");
    RegisterGamePresentationComponents(c.Registry<engine::scene::ComponentRegistry>(),
                                       c.Registry<foundation::utils::di::ComponentInjectors>(), c.CurrentInstaller());
    // One statement binds all four contracts, so the field's tutorial and the initialise and
    // dispose calls reach the same manager.
    c.Bind<TutorialGamePlayManager, game::field::IFieldTutorial, di::IInitializable, di::IDisposable>()
        .To<TutorialGamePlayManager>()
        .AsSingle();
    c.Bind<TutorialSequenceFactory>().To<TutorialSequenceFactory>().AsSingle();
    c.Bind<TutorialStepFactory>().To<TutorialStepFactory>().AsSingle();
    c.Bind<TutorialVersion3Manager>().To<TutorialVersion3Manager>().AsSingle();
    // NonLazy because the adapter learns of the field only by signal: made at the first button
    // press, it would have missed the one already sent.
    c.Bind<IBroomBoosterField>().To<FieldBroom>().AsSingle().NonLazy();
}

}  // namespace tessaline::game::presentation::wiring
