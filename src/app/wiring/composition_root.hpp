#pragma once
// The application's context: one container with every installer, started by hand.
//
//   ProjectContext context(instances);   // installs every binding
//   context.Start();                      // eager creation, then Initialize in binding order
//   ... each frame: context.Tick();       // the container's per-frame calls
//   context.Dispose();                    // at shutdown (the destructor does it otherwise)
#include <memory>

#include "app/wiring/installers.hpp"
#include "engine/di/container.hpp"

namespace tessaline::app::wiring {

class ProjectContext {
public:
    explicit ProjectContext(PlatformInstances instances);
    ~ProjectContext();
    ProjectContext(const ProjectContext&) = delete;
    ProjectContext& operator=(const ProjectContext&) = delete;

    void Start();
    void Tick() { _container->TickAll(); }
    void Dispose();
    engine::di::Container& Container() { return *_container; }

private:
    std::unique_ptr<engine::di::Container> _container;
};

}  // namespace tessaline::app::wiring
