#pragma once
// EngineInstaller: the engine objects of the run. The frame loop's notices, the content system (when its
// catalog is usable) and the scene with its component registry (when there is a presentation) are the ones
// handed in; the built-in resources (<content>/resources), the localisation tables (<content>/localization)
// and the audio system (clips from <content>/audio; SDL2_mixer with a window, silent headless or when no
// device opens) are made here. The resources and localisation tables become the engine's current ones for
// the static lookups at install, and are withdrawn again when the container is disposed.
#include <filesystem>
#include <memory>

#include "engine/content/content_system.hpp"
#include "engine/di/installer.hpp"
#include "engine/loop/application_notices.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene.hpp"

namespace tessaline::engine::wiring {

struct EngineInstances {
    std::shared_ptr<loop::ApplicationNotices> notices;
    std::shared_ptr<content::ContentSystem> content;     // null: one with an empty catalog
    std::shared_ptr<scene::Scene> scene;                 // null (no presentation): none bound
    std::shared_ptr<scene::ComponentRegistry> registry;  // bound beside the scene
    std::filesystem::path contentRoot;
    bool headless = false;
};

class EngineInstaller : public di::Installer {
public:
    explicit EngineInstaller(EngineInstances instances) : instances_(std::move(instances)) {}
    void InstallBindings(di::Container& container) override;

private:
    EngineInstances instances_;
};

}  // namespace tessaline::engine::wiring
