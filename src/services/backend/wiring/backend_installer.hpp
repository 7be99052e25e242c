#pragma once
// BackendInstaller: the analytics (wrapper, the recording level analytics, the user-acquisition milestones, the
// bonus levels' analytics, attribution, the in-house pipeline's start) and the backend client (the HTTP sender,
// signed requests, login, its watchdog, the user session, network quality and the remote settings' start).
// Settings: <content>/platform/backend.json; `backendUrl` replaces the server URL, TESSALINE_BACKEND_SECRET the
// signing secret.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/di/installer.hpp"

namespace tessaline::services::backend::wiring {

struct BackendInstances {
    std::filesystem::path contentRoot;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::string> backendUrl;
};

class BackendInstaller : public engine::di::Installer {
public:
    explicit BackendInstaller(BackendInstances instances = {}) : _instances(std::move(instances)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    BackendInstances _instances;
};

}  // namespace tessaline::services::backend::wiring
