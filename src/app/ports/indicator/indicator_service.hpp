#pragma once
// The per-level phases in which the category chips open, read once from the remote section "indicator".
// Bound under its class, single. Main loop only.
#include <string>

#include "app/config/remote_configs.hpp"

namespace tessaline::app::ports::indicator {

class IndicatorService {
public:
    virtual ~IndicatorService() = default;
    // Loads the settings from the live remote settings.
    virtual void Initialize() = 0;
    // The first entry for levelId (exact, case-sensitive), or null (callers then use no phases).
    virtual const config::OpenCategoriesData* GetIndicatorSettingsByLevelId(const std::string& levelId) const = 0;
};

}  // namespace tessaline::app::ports::indicator
