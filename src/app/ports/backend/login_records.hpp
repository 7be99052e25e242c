#pragma once
// Records of the backend login.
#include <memory>
#include <string>

namespace tessaline::app::ports::backend {

// Whether another attempt may be made, and after how many milliseconds.
class IRequestRetryService {
public:
    virtual ~IRequestRetryService() = default;
    virtual bool RetryAvailable(int retryNum, int& retryDelayMs) = 0;
};

struct LoginInfo {
    LoginInfo() = default;
    LoginInfo(std::string externalAnalyticsID, bool isFirstSession)
        : ExternalAnalyticsID(std::move(externalAnalyticsID)), IsFirstSession(isFirstSession) {}
    std::string ExternalAnalyticsID;
    bool IsFirstSession = false;
    std::string Campaign;
    std::string TrafficType;
};

struct LoginConfiguration {
    std::shared_ptr<IRequestRetryService> RetryService;
    int TimeoutSeconds = 0;  // 0: the HTTP layer's default
    LoginConfiguration& ConfigureRetry(std::shared_ptr<IRequestRetryService> retryService) {
        RetryService = std::move(retryService);
        return *this;
    }
};

struct UserInfo {
    int UserId = 0;
};

}  // namespace tessaline::app::ports::backend
