#pragma once
// The ads module's logger: its routine lines pass only while AdsSettings.IsVerboseLogging answers true (never in
// this build), so the module writes nothing through it.
#include <memory>
#include <string>

#include "foundation/logging/log_manager.hpp"
#include "foundation/logging/module_logger.hpp"
#include "services/ads/ads_core/ads_types.hpp"

namespace tessaline::services::ads {

class AdsLogger : public foundation::logging::ModuleLoggerBase {
public:
    AdsLogger(std::shared_ptr<foundation::logging::ILogger> logger, const AdsSettings& settings)
        : ModuleLoggerBase(std::move(logger)), _verbose(settings.IsVerboseLogging()) {}

    static std::shared_ptr<foundation::logging::ILogger> For(const char* name, const AdsSettings& settings) {
        return std::make_shared<AdsLogger>(foundation::logging::LogManager::GetLogger(name), settings);
    }

protected:
    bool IsVerbose() const override { return _verbose; }

private:
    const bool _verbose;
};

}  // namespace tessaline::services::ads
