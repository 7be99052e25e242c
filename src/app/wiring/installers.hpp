#pragma once
// The game's installers, run by the composition root in this order: the platform and engine instances and
// the SDK stand-ins, the foundation modules, the installers of the higher layers (PlatformInstances), then
// ProjectInstaller (ProjectStartServicesInstaller, StartGameInstaller, BootstrapInstaller,
// ProjectServicesInstaller, HttpServiceProviderInstaller), SignalBusInstaller, ConfigInstaller,
// PreloaderInstaller.
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/states/i_screen_flow.hpp"
#include "engine/content/content_system.hpp"
#include "engine/di/container.hpp"
#include "engine/loop/application_notices.hpp"
#include "platform/sdk/common/sdk_stand_in.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::app::wiring {

// What the executable (or a test) hands to the context.
struct PlatformInstances {
    std::shared_ptr<platform::storage::IKeyValueStore> store;
    std::shared_ptr<platform::time::IClock> clock;
    std::shared_ptr<engine::loop::ApplicationNotices> notices;
    std::shared_ptr<engine::content::ContentSystem> content;  // may be null: no catalog checks, no assets
    std::shared_ptr<states::IScreenFlow> screens;         // null: the screen service, else the recording form
    std::shared_ptr<engine::di::Installer> presentation;  // scene and screen framework; null: no screens
    platform::sdk::SdkPaths sdkPaths;
    std::optional<std::filesystem::path> dataDir;  // remote-configuration cache; none: no cache
    std::filesystem::path contentRoot;             // the content folder, also when its catalog is unusable
    // The installers of the higher layers (levels, field and rules, screens, ..., then their least forms),
    // installed after the foundation modules and before ProjectInstaller. Every contract the app holds of a
    // higher layer is bound by one of them.
    std::vector<std::shared_ptr<engine::di::Installer>> gameInstallers;
};

class PlatformInstaller : public engine::di::Installer {
public:
    explicit PlatformInstaller(PlatformInstances instances) : _instances(std::move(instances)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    PlatformInstances _instances;
};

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
