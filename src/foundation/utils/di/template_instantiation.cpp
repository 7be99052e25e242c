/*
 * Builds scene objects from a template with services resolved from a container, and obtains
 * templates from loaded JSON assets. Injection is handed to the instantiator as a callback, so it
 * runs inside the instantiation and draws on exactly the container the caller passed, which may be
 * a child with extra bindings.
 */
#include "foundation/utils/di/template_instantiation.hpp"

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

#include "engine/content/template_asset.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/template_instantiator.hpp"
#include "foundation/utils/di/component_injectors.hpp"

namespace tessaline::foundation::utils::di {

engine::scene::SceneObject& InstantiateTemplate(engine::di::Container& container,
                                                const engine::scene::ObjectTemplate& prototype,
                                                engine::scene::SceneObject* parent) {
    auto scene = container.Resolve<engine::scene::Scene>();
    auto registry = container.Resolve<engine::scene::ComponentRegistry>();
    auto injectors = container.Resolve<ComponentInjectors>();
    engine::scene::TemplateInstantiator instantiator(*registry);
    // The callback captures `injectors` and `container` by reference, so it is valid only while
    // this call runs and must not be kept.
    return instantiator.Instantiate(prototype, *scene, parent,
                                    [&](engine::scene::SceneObject& root) { injectors->InjectTree(root, container); });
}

std::shared_ptr<const engine::scene::ObjectTemplate> TemplateFromAsset(const engine::content::JsonAsset* asset) {
    if (!asset) return nullptr;
    // Template content comes with its template, built when it was loaded.
    if (const auto* loaded = dynamic_cast<const engine::content::TemplateAsset*>(asset)) return loaded->Template();
    // Other JSON: from the document the loader parsed (a copy into the template's JSON kind, no second parse).
    const auto& ordered = asset->Json();
    // A discarded value is how the JSON library marks input it could not parse without throwing;
    // it holds no nodes to read, so it has to be caught before the name and the template are taken
    // from it.
    if (ordered.is_discarded()) {
        logging::LogError(logging::LogManager::GetLogger("TemplateInstantiation"), "template {0} is not valid JSON",
                          asset->Name());
        return nullptr;
    }
    const nlohmann::json document(ordered);
    return engine::scene::ObjectTemplate::Parse(document,
                                                engine::scene::ObjectTemplate::NameOf(document, asset->Name()));
}

}  // namespace tessaline::foundation::utils::di
