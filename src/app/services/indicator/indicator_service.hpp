#pragma once

namespace tessaline::app::services::indicator {

// The per-level category indicator settings. Bound under its class, single.
class IndicatorService {
public:
    virtual ~IndicatorService() = default;
    // Loads the settings from the live remote settings.
    virtual void Initialize() = 0;
};

}  // namespace tessaline::app::services::indicator
