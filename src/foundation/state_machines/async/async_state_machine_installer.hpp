#pragma once
#include "engine/di/container.hpp"
#include "engine/di/di_exceptions.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/installer.hpp"
#include "foundation/state_machines/async/async_state_machine.hpp"
#include "foundation/state_machines/async/state_factory.hpp"
#include "foundation/state_machines/async/state_trigger_dispatcher.hpp"

namespace tessaline::foundation::state_machines::async {

// Binds the dispatcher, the machine and the factory behind their interfaces (disposable included, so the
// container disposes the dispatcher and the machine), single, copied into every sub-container: each
// sub-container builds its own three, whose parent arguments are those of the container above. Our container
// has no validation or destruction-order settings, so there are none to change here.
class AsyncStateMachineInstaller : public engine::di::Installer {
public:
    static constexpr const char* DefaultAssetName = "ASMInstaller";
    static constexpr int Order = 2;
    static constexpr bool IsInstallOnProjectContext = true;

    void InstallBindings(engine::di::Container& container) override {
        engine::di::Assert(!container.HasBinding<AsyncStateMachine>(),
                           "Detected multiple ContextStateMachine bindings.  StateMachineInstaller should only be "
                           "installed once");
        container.Bind<IStateTriggerDispatcher, engine::di::IDisposable>()
            .To<StateTriggerDispatcher>()
            .AsSingle()
            .CopyIntoAllSubContainers();
        container.Bind<IAsyncStateMachine, engine::di::IDisposable>()
            .To<AsyncStateMachine>()
            .AsSingle()
            .CopyIntoAllSubContainers();
        container.Bind<IStateFactory>().To<StateFactory>().AsSingle().CopyIntoAllSubContainers();
    }
};

}  // namespace tessaline::foundation::state_machines::async
