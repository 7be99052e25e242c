#pragma once
// BackendInstaller: the analytics (router and destinations, wrapper, facade, analytics by level type, the
// user-acquisition milestones, the bonus levels' analytics, attribution, the in-house pipeline's start) and the
// backend client (the HTTP sender, signed requests, login, its watchdog, the user session, network quality and the
// remote settings' start). Settings: <content>/platform/backend.json (`backendUrl` replaces the server URL,
// TESSALINE_BACKEND_SECRET the signing secret), <content>/config/analytics_core_settings.json and
// <content>/config/appsflyer_module_settings.json (deep links on: the deep-link processor, else the common one).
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
    // <content>/config/<name>; empty without a content root.
    std::filesystem::path ConfigFile(const char* name) const;
    void InstallAttribution(engine::di::Container& container);

    BackendInstances _instances;
};

}  // namespace tessaline::services::backend::wiring
