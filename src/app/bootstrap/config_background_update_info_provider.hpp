#pragma once
#include "app/ports/backend/i_remote_segmentation_initialization.hpp"

namespace tessaline::app::bootstrap {

// Gate of one configuration fetch: open at creation; once closed it stays closed.
class ConfigBackgroundUpdateInfoProvider : public ports::backend::IBackgroundUpdateConfigProvider {
public:
    bool IsAvailableToUpdateConfig() override { return _isAvailableToUpdateConfig; }
    void SetConfigUpdateState(bool isUpdateAvailable) { _isAvailableToUpdateConfig = isUpdateAvailable; }

private:
    bool _isAvailableToUpdateConfig = true;
};

}  // namespace tessaline::app::bootstrap
