#pragma once
// IUIScreenFactory over the screen resources resolver and the addressable content.
//   Create: a cached template is used at once (finishing without waiting); while a preload of the class is
//   loading, the creation checks once per frame until the template is cached (or the preload ended without
//   caching it, in which case it loads the template itself); otherwise it loads the template and caches it
//   (two such creations both load; the later result stays). A class without a key caches an empty entry: its
//   creations fail (InvalidOperationException) without asking again. A failed load fails the creation or
//   preload and caches nothing.
//   A created screen is placed last under its parent, except that screens stay below the dialogs shown there.
// Main thread only.
#include <map>
#include <memory>
#include <vector>

#include "engine/di/container.hpp"
#include "foundation/ui_core/i_screen_resources_resolver.hpp"
#include "foundation/ui_core/i_ui_screen_factory.hpp"

namespace tessaline::foundation::ui_core {

using TemplatePtr = std::shared_ptr<const engine::scene::ObjectTemplate>;

class UiScreenFactory : public IUIScreenFactory {
public:
    using Dependencies = engine::di::Deps<engine::di::Container, IScreenResourcesResolver>;
    UiScreenFactory(std::shared_ptr<engine::di::Container> container,
                    std::shared_ptr<IScreenResourcesResolver> resolver);

    using IUIScreenFactory::Create;
    using IUIScreenFactory::PreloadScreen;
    engine::tasks::Task<UIScreen*> Create(ScreenType screen, engine::scene::SceneObject* parent) override;
    UIScreen& CreateFromPrototype(const engine::scene::ObjectTemplate& prototype,
                                  engine::scene::SceneObject* parent) override;
    engine::tasks::Task<void> PreloadScreen(ScreenType screen) override;

    // Diagnostics: template loads started so far, and whether a class is cached or being preloaded.
    int LoadCount() const { return _load_count; }
    bool IsCached(std::type_index type) const { return _prototypes.count(type) > 0; }
    bool IsInLoad(std::type_index type) const;

private:
    engine::tasks::Task<TemplatePtr> LoadPrototype(ScreenType screen);
    UIScreen& Instantiate(const engine::scene::ObjectTemplate& prototype, engine::scene::SceneObject* parent);
    // Last among its siblings, but below every dialog when it is not a dialog itself.
    static void PlaceAmongScreens(UIScreen& screen);

    std::map<std::type_index, TemplatePtr> _prototypes;
    std::vector<std::type_index> _prototypes_in_load;
    std::shared_ptr<engine::di::Container> _container;
    std::shared_ptr<IScreenResourcesResolver> _screen_resources_resolver;
    int _load_count = 0;
};

}  // namespace tessaline::foundation::ui_core
