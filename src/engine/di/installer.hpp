#pragma once

namespace tessaline::engine::di {

class Container;

// Adds bindings to a container. Installers run before Container::Start.
class Installer {
public:
    virtual ~Installer() = default;
    virtual void InstallBindings(Container& container) = 0;

    // Creates a TInstaller (default-constructed) and runs it on the container.
    template <class TInstaller>
    static void Install(Container& container) {
        TInstaller installer;
        installer.InstallBindings(container);
    }
};

}  // namespace tessaline::engine::di
