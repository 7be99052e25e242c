/*
 * Ties the play field's save, rules, features and tile services interfaces to the classes of the
 * running game. Each is a single instance, so parts that ask for the same interface share one
 * object and its state.
 */
#include "game/core/field/field_installer.hpp"

#include "engine/di/container.hpp"
#include "game/core/field/game_field_features.hpp"
#include "game/core/field/game_field_rules.hpp"
#include "game/core/field/game_tile_services.hpp"
#include "game/core/field/lives.hpp"
#include "game/core/field/user_field_save.hpp"
#include "game/core/levels/level_loader.hpp"

namespace tessaline::game::field {

void FieldInstaller::InstallBindings(engine::di::Container& c) {
    c.Bind<IFieldSave>().To<UserFieldSave>().AsSingle();
    c.Bind<IFieldRules>().To<GameFieldRules>().AsSingle();
    c.Bind<IFieldFeatures>().To<GameFieldFeatures>().AsSingle();
    c.Bind<ITileServices>().To<GameTileServices>().AsSingle();
}

}  // namespace tessaline::game::field
