#pragma once
// Binds the screen framework into the application container: the screen factory, the screen resources
// resolver (start-up initialisable) and the screen service, taken from a new instance of the UI root template
// and created when the container starts. The container must also serve scene::Scene, scene::ComponentRegistry
// and utils::di::ComponentInjectors (the UI core components registered, see RegisterUiCoreComponents), and
// optionally ScreenResourcesTables.
#include <string_view>
#include <memory>

#include "engine/di/container.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/object_template.hpp"
#include "foundation/utils/di/component_injectors.hpp"
#include "foundation/utils/module_installer.hpp"

namespace tessaline::foundation::ui_core {

class UICoreInstaller : public utils::ModuleInstaller {
public:
    explicit UICoreInstaller(std::shared_ptr<const engine::scene::ObjectTemplate> uiRoot);

    int Order() const override { return 2; }
    bool IsInstallOnProjectContext() const override { return true; }

    void InstallBindings(engine::di::Container& container) override;

private:
    std::shared_ptr<const engine::scene::ObjectTemplate> _ui_service;
};

// UiService, ScreenFade and FpsTracker for templates and injection.
void RegisterUiCoreComponents(engine::scene::ComponentRegistry& registry, utils::di::ComponentInjectors& injectors,
                              std::string_view installer = {});

}  // namespace tessaline::foundation::ui_core
