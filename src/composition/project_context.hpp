#pragma once
// ProjectContext: the one composition root. One container with one installer per layer, lowest first:
// engine, platform, foundation, app, game/core, game/presentation, screens, features, services, debug. A
// contract bound by two of them fails the start (Container::Start). Started by hand. Initialize runs in the
// same order, so the app's initialisables come before those of the layers above it; the start-up service only
// subscribes there and begins its road on a later frame, when every layer has been initialised.
//
//   ProjectContext context(instances);   // installs every binding
//   context.Start();                      // eager creation, then Initialize in binding order
//   ... each frame: context.Tick();       // the container's per-frame calls
//   context.Dispose();                    // at shutdown (the destructor does it otherwise)
#include <memory>

#include "app/bootstrap/application_context.hpp"
#include "engine/di/container.hpp"

namespace tessaline::composition {

class ProjectContext final : public app::bootstrap::IApplicationContext {
public:
    explicit ProjectContext(app::bootstrap::ContextInstances instances);
    ~ProjectContext() override;
    ProjectContext(const ProjectContext&) = delete;
    ProjectContext& operator=(const ProjectContext&) = delete;

    // The factory the executable hands to the start-up.
    static std::unique_ptr<app::bootstrap::IApplicationContext> Create(app::bootstrap::ContextInstances instances);

    void Start() override;
    void Tick() override { _container->TickAll(); }
    void Dispose() override;
    engine::di::Container& Container() override { return *_container; }

private:
    std::unique_ptr<engine::di::Container> _container;
};

}  // namespace tessaline::composition
