#pragma once
// Base of a module's installer asset. Nothing reads Order or IsInstallOnProjectContext at run time: which
// installers run in which container is decided by the composition root.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/di/installer.hpp"

namespace tessaline::foundation::utils {

class ModuleInstaller : public engine::di::Installer {
public:
    virtual int Order() const = 0;
    virtual bool IsInstallOnProjectContext() const = 0;
};

// Base of records that can give their own compact JSON text.
template <class Derived>
class JsonSerializedObject {
public:
    // Derived provides `nlohmann::ordered_json ToJson() const`.
    std::string GetSerializedData() const { return static_cast<const Derived&>(*this).ToJson().dump(); }
};

}  // namespace tessaline::foundation::utils
