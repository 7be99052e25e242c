#pragma once
#include <string>

namespace tessaline::engine::di {

class Container;

// Adds bindings to a container. Installers run before Container::Start. The container records each binding
// with the installer that made it (Container::Bindings()); the name is Name() when it is not empty, else the
// installer's type name.
class Installer {
public:
    virtual ~Installer() = default;
    virtual void InstallBindings(Container& container) = 0;
    // A fixed name for the records; empty: the type name.
    virtual std::string Name() const { return {}; }

    // Creates a TInstaller (default-constructed) and runs it on the container
    // (Container::Install<TInstaller>).
    template <class TInstaller>
    static void Install(Container& container);
};

}  // namespace tessaline::engine::di
