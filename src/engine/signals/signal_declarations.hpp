#pragma once
// The signals of a bus, declared by the installers that own them. A container-owned registry: the installer of
// each layer or module declares its signals while it runs,
//
//   SignalDeclarations::Declare<LevelLoaded, LevelUnloaded>(container);
//
// and the bus takes every declaration when it is made (DeclareInto). A second declaration of a signal throws
// InvalidOperationException naming both installers; so does a declaration after the bus was made, which the
// bus would never see.
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/type_name.hpp"
#include "engine/di/container.hpp"
#include "engine/signals/signal_bus.hpp"

namespace tessaline::engine::signals {

class SignalDeclarations {
public:
    struct Declaration {
        std::type_index type;
        std::string name;       // dotted type name of the signal
        std::string installer;  // the installer that declared it
        std::function<void(SignalBus&)> declare;
    };

    template <class... S>
    void Add(std::string_view installer) {
        (AddOne(Declaration{typeid(S), FullTypeName<S>(), std::string(installer),
                            [](SignalBus& bus) { bus.DeclareSignal<S>(); }}),
         ...);
    }
    // Add into the container's registry, under the installer running now.
    template <class... S>
    static void Declare(di::Container& container) {
        container.Registry<SignalDeclarations>().Add<S...>(container.CurrentInstaller());
    }

    // In declaration order.
    const std::vector<Declaration>& Declarations() const { return declarations_; }
    // Declares every signal on the bus; later declarations are refused.
    void DeclareInto(SignalBus& bus);

private:
    void AddOne(Declaration declaration);

    std::vector<Declaration> declarations_;
    bool sealed_ = false;
};

}  // namespace tessaline::engine::signals
