#pragma once
// FoundationInstaller: the foundation modules (logging, native storage, application events, session tracking,
// the async and runtime state machines), the asset provider over the content system, and, with a
// presentation, the screen framework over the UI root template with the component injectors and screen
// tables handed in.
#include <memory>

#include "engine/di/installer.hpp"
#include "engine/scene/object_template.hpp"
#include "foundation/ui_core/screen_resources_tables.hpp"
#include "foundation/utils/di/component_injectors.hpp"

namespace tessaline::foundation::wiring {

struct FoundationInstances {
    // All null without a presentation: no screen framework is bound.
    std::shared_ptr<utils::di::ComponentInjectors> injectors;
    std::shared_ptr<ui_core::ScreenResourcesTables> tables;
    std::shared_ptr<const engine::scene::ObjectTemplate> uiRoot;
};

class FoundationInstaller : public engine::di::Installer {
public:
    explicit FoundationInstaller(FoundationInstances instances = {}) : _instances(std::move(instances)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    FoundationInstances _instances;
};

}  // namespace tessaline::foundation::wiring
