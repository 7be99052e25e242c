/*
 * Binds one GameObjectTemplates behind the start-up's IObjectTemplates port. The factory carries
 * its own copy of the content root and passes on the container that resolves it, so it needs
 * nothing from the installer later.
 */
#include "composition/composition_installer.hpp"

#include "app/ports/startup/i_object_templates.hpp"
#include "composition/game_object_templates.hpp"
#include "engine/di/container.hpp"

namespace tessaline::composition {

namespace di = engine::di;

void CompositionInstaller::InstallBindings(di::Container& c) {
    c.Bind<GameObjectTemplates, app::ports::startup::IObjectTemplates>()
        .FromMethod([root = _contentRoot](di::InjectContext& ctx) {
            return std::make_shared<GameObjectTemplates>(ctx.container, root);
        })
        .AsSingle();
}

}  // namespace tessaline::composition
