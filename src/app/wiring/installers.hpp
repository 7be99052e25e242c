#pragma once
// The app's installers, run by AppInstaller in this order: ProjectInstaller (ProjectStartServicesInstaller,
// StartGameInstaller, BootstrapInstaller, ProjectServicesInstaller, HttpServiceProviderInstaller),
// SignalBusInstaller, ConfigInstaller, PreloaderInstaller.
#include <filesystem>

#include "engine/di/container.hpp"

namespace tessaline::app::wiring {

class ProjectStartServicesInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};
class StartGameInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};
class BootstrapInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};
class ProjectServicesInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};
class HttpServiceProviderInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};
class ProjectInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};
// The authored configuration assets, each bound under its own concrete type (single instance) from
// <content>/config and <content>/levels. An asset that is missing or does not read is logged and bound with
// its defaults, so the game still starts.
class ConfigInstaller : public engine::di::Installer {
public:
    explicit ConfigInstaller(std::filesystem::path contentRoot) : _contentRoot(std::move(contentRoot)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    std::filesystem::path _contentRoot;
};

// The splash-screen holder: a new holder per request, each holding the one splash of the scene (none without
// a scene); one holder is made at start and disposed at shutdown.
class PreloaderInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::app::wiring
