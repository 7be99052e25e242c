#pragma once
#include <string>

namespace tessaline::app::ports::analytics {

class IAppsflyerService {
public:
    virtual ~IAppsflyerService() = default;
    // Creates the conversion listener and starts the attribution SDK.
    virtual void Init() = 0;
    // The attribution SDK's device id.
    virtual std::string GetAppsFlyerId() const = 0;
};

}  // namespace tessaline::app::ports::analytics
