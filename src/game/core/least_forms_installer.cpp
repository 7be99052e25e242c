/*
 * Supplies default implementations for contracts the container has no binding for yet. Each check
 * is made when InstallBindings runs, so installers whose bindings should win must run before it. A
 * second run on the same container finds the contracts bound and adds nothing.
 */
#include "game/core/least_forms_installer.hpp"

#include "app/save/user.hpp"
#include "engine/di/container.hpp"
#include "game/core/field/least_indicator_service.hpp"
#include "game/core/levels/least_level_loader.hpp"
#include "game/core/levels/level_loader_adapters.hpp"
#include "game/core/score/least_combo_service.hpp"
#include "game/core/score/least_score_service.hpp"

namespace tessaline::game {

namespace {

template <class Contract>
bool Unbound(const engine::di::Container& c) {
    return !c.HasBinding<Contract>();
}

}  // namespace

void LeastFormsInstaller::InstallBindings(engine::di::Container& c) {
    namespace di = engine::di;
    // One LeastLevelLoader serves both contracts, but only ILevelLoader is checked. If that is
    // already bound, ILevelLoaderState is not bound here either.
    if (Unbound<levels::ILevelLoader>(c))
        c.Bind<levels::ILevelLoader, app::save::ILevelLoaderState>()
            .To<levels::LeastLevelLoader>()
            .AsSingle();
    // Built by a method because the adapter wraps the container's User. User is resolved when the
    // method runs, so it need not be bound before this installer.
    if (Unbound<levels::ILevelLoaderUser>(c))
        c.Bind<levels::ILevelLoaderUser>()
            .FromMethod([](di::InjectContext& ctx) -> std::shared_ptr<levels::ILevelLoaderUser> {
                return std::make_shared<levels::UserLevelLoaderAdapter>(
                    ctx.container.Resolve<app::save::User>());
            })
            .AsSingle();
    // The three services are checked separately, so replacing one keeps the defaults for the
    // others.
    if (Unbound<app::services::indicator::IndicatorService>(c))
        c.Bind<app::services::indicator::IndicatorService>().To<field::LeastIndicatorService>().AsSingle();
    if (Unbound<app::services::score::IScoreService>(c))
        c.Bind<app::services::score::IScoreService>().To<score::LeastScoreService>().AsSingle();
    if (Unbound<app::services::score::IComboService>(c))
        c.Bind<app::services::score::IComboService>().To<score::LeastComboService>().AsSingle();
}

}  // namespace tessaline::game
