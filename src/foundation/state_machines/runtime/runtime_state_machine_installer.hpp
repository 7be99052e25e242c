#pragma once
#include "engine/di/container.hpp"
#include "engine/di/installer.hpp"
#include "foundation/state_machines/runtime/state_factory.hpp"
#include "foundation/state_machines/runtime/state_machine.hpp"

namespace tessaline::foundation::state_machines::runtime {

// Binds IStateFactory to a single StateFactory and the open class StateMachine<> as transient: every request
// for a StateMachine<TTrigger> builds a new machine with the single factory and an injected logger.
class RuntimeStateMachineInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override {
        container.Bind<IStateFactory>().To<StateFactory>().AsSingle();
        container.BindOpenGeneric<StateMachineFamily>();
    }
};

// The installer a scene context carries: runs RuntimeStateMachineInstaller on its container.
class SceneRuntimeStateMachineInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override {
        engine::di::Installer::Install<RuntimeStateMachineInstaller>(container);
    }
};

}  // namespace tessaline::foundation::state_machines::runtime
