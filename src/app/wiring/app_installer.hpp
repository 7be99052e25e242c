#pragma once
// AppInstaller: the app layer's bindings, in this order: the screen flow and the remote-settings service,
// then ProjectInstaller (ProjectStartServicesInstaller, StartGameInstaller, BootstrapInstaller,
// ProjectServicesInstaller, HttpServiceProviderInstaller), SignalBusInstaller, ConfigInstaller and
// PreloaderInstaller.
#include <filesystem>
#include <memory>
#include <optional>

#include "app/bootstrap/app_restart.hpp"
#include "app/states/i_screen_flow.hpp"
#include "engine/di/installer.hpp"

namespace tessaline::app::wiring {

struct AppInstances {
    // The screen flow to bind; null: the screen service's when withScreenService, else the recording form.
    std::shared_ptr<states::IScreenFlow> screens;
    bool withScreenService = false;
    std::optional<std::filesystem::path> dataDir;  // remote-configuration cache; none: no cache
    std::filesystem::path contentRoot;
    std::shared_ptr<bootstrap::IAppRestart> restart;  // null: a request nobody takes
};

class AppInstaller : public engine::di::Installer {
public:
    explicit AppInstaller(AppInstances instances) : _instances(std::move(instances)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    AppInstances _instances;
};

}  // namespace tessaline::app::wiring
