/*
 * Builds screens from templates that are loaded by key and cached by screen class. Create and
 * PreloadScreen both get templates from LoadPrototype and share _prototypes, while
 * _prototypes_in_load tells a creation that a preload is under way, so that it waits for that one
 * and does not start a second load. A new screen, whether from the cache or from a template handed
 * in, is instantiated through the container and then given its place among its siblings.
 */
#include "foundation/ui_core/ui_screen_factory.hpp"

#include <algorithm>

#include "engine/core/scope_exit.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/assets/asset_provider.hpp"
#include "foundation/ui_core/ui_dialog.hpp"
#include "foundation/utils/di/template_instantiation.hpp"

namespace tessaline::foundation::ui_core {

using engine::scene::SceneObject;
using engine::tasks::Task;

UiScreenFactory::UiScreenFactory(std::shared_ptr<engine::di::Container> container,
                                 std::shared_ptr<IScreenResourcesResolver> resolver)
    : _container(std::move(container)), _screen_resources_resolver(std::move(resolver)) {
    if (!_container) throw engine::ArgumentNullException("container");
    if (!_screen_resources_resolver) throw engine::ArgumentNullException("resolver");
}

bool UiScreenFactory::IsInLoad(std::type_index type) const {
    return std::find(_prototypes_in_load.begin(), _prototypes_in_load.end(), type) != _prototypes_in_load.end();
}

Task<UIScreen*> UiScreenFactory::Create(ScreenType screen, SceneObject* parent) {
    TemplatePtr prototype;
    bool found = false;
    if (auto it = _prototypes.find(screen.type); it != _prototypes.end()) {
        prototype = it->second;
        found = true;
    } else if (IsInLoad(screen.type)) {
        const std::type_index type = screen.type;
        // Waits for either outcome: cached means the preload succeeded, no longer in load means it
        // failed. Without the second test a failed preload would leave this creation waiting for
        // good. The map is searched again afterwards to tell the two apart.
        Task<void> wait = engine::tasks::WaitUntil([this, type] { return IsCached(type) || !IsInLoad(type); });
        co_await wait;
        if (auto it = _prototypes.find(screen.type); it != _prototypes.end()) {
            prototype = it->second;
            found = true;
        }
    }
    if (!found) {
        // Not cached, or the preload waited for ended without a template: load it here.
        Task<TemplatePtr> load = LoadPrototype(screen);
        prototype = co_await load;
        _prototypes[screen.type] = prototype;
    }
    // Tests the pointer and not found: a class without a key has a cached null entry, so found can
    // be true with nothing to instantiate.
    if (!prototype)
        throw engine::InvalidOperationException("No screen template for " + screen.name +
                                                ": the class has no resource key");
    UIScreen& created = Instantiate(*prototype, parent);
    SceneObject& object = created.GetSceneObject();
    object.SetName(prototype->GetName());
    PlaceAmongScreens(created);
    co_return &created;
}

// Works from a template handed in, so neither the cache nor the resolver is touched.
UIScreen& UiScreenFactory::CreateFromPrototype(const engine::scene::ObjectTemplate& prototype, SceneObject* parent) {
    UIScreen& created = Instantiate(prototype, parent);
    PlaceAmongScreens(created);
    return created;
}

void UiScreenFactory::PlaceAmongScreens(UIScreen& screen) {
    SceneObject& object = screen.GetSceneObject();
    object.SetAsLastSibling();
    if (dynamic_cast<UIDialog*>(&screen) || screen.OpensAboveDialogs()) return;
    // A screen opened while a dialog is up goes below the dialogs, so the dialog stays on top.
    SceneObject* parent = object.GetParent();
    if (!parent) return;
    const auto& siblings = parent->ChildrenView();
    for (size_t i = 0; i < siblings.size(); ++i) {
        SceneObject* sibling = siblings[i].get();
        // The new object is itself in this list, and a destroyed sibling can still be there; a
        // dialog on its way out must not decide the position.
        if (sibling == &object || sibling->IsDestroyed()) continue;
        if (sibling->GetComponent<UIDialog>()) {
            // Takes the index of the first dialog, which moves up by one: with children A, dialog
            // D and new S, S goes from 2 to 1, giving A, S, D.
            object.SetSiblingIndex(static_cast<int>(i));
            return;
        }
    }
}

UIScreen& UiScreenFactory::Instantiate(const engine::scene::ObjectTemplate& prototype, SceneObject* parent) {
    SceneObject& object = utils::di::InstantiateTemplate(*_container, prototype, parent);
    // Accepts any UIScreen subclass; whether it is the class asked for is checked by UiService.
    return utils::di::RequireComponent<UIScreen>(object, prototype);
}

Task<void> UiScreenFactory::PreloadScreen(ScreenType screen) {
    // IsCached counts null entries too, so a class already found to have no key is not resolved
    // again.
    if (IsCached(screen.type) || IsInLoad(screen.type)) co_return;
    _prototypes_in_load.push_back(screen.type);
    // Leaves the in-load list on every exit, so waiting creations never wait for a preload that failed.
    engine::ScopeExit guard{[this, type = screen.type] {
        if (auto it = std::find(_prototypes_in_load.begin(), _prototypes_in_load.end(), type);
            it != _prototypes_in_load.end())
            _prototypes_in_load.erase(it);
    }};
    Task<TemplatePtr> load = LoadPrototype(screen);
    TemplatePtr prototype = co_await load;
    // Stored before the guard takes the class off the in-load list, so a waiting creation finds
    // the template once the preload has succeeded.
    _prototypes[screen.type] = prototype;
}

Task<TemplatePtr> UiScreenFactory::LoadPrototype(ScreenType screen) {
    const auto key = _screen_resources_resolver->GetScreenGuidByType(screen.type);
    // Null stands for a class with no usable key, while a key whose asset is absent or malformed
    // throws. The callers cache the first case and not the second, so a failed load can be tried
    // again.
    if (!key || key->empty()) co_return nullptr;
    ++_load_count;
    // Named objects, not temporaries, across the await (g++ 12 mishandles temporaries in co_await expressions).
    const assets::AssetReference reference{*key};
    Task<std::shared_ptr<engine::content::JsonAsset>> load =
        assets::AssetProvider::LoadAddressableAssetAsync<engine::content::JsonAsset>(reference);
    std::shared_ptr<engine::content::JsonAsset> asset = co_await load;
    if (!asset)
        throw engine::InvalidOperationException("The screen template of " + screen.name + " (\"" + *key +
                                                "\") could not be loaded");
    TemplatePtr prototype = utils::di::TemplateFromAsset(asset.get());
    if (!prototype)
        throw engine::InvalidOperationException("The screen template of " + screen.name + " (\"" + *key +
                                                "\") is not a valid object template");
    co_return prototype;
}

}  // namespace tessaline::foundation::ui_core
