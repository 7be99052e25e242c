/*
 * Plain values that carry a login's input, its per-call settings and the account records.
 */
#pragma once
// Records of the backend login.
#include <memory>
#include <string>
#include <vector>

#include "app/ports/backend/http_records.hpp"

namespace tessaline::app::ports::backend {

struct LoginInfo {
    LoginInfo() = default;
    // Campaign and TrafficType stay empty here; assign them afterwards when they are known.
    LoginInfo(std::string externalAnalyticsID, bool isFirstSession)
        : ExternalAnalyticsID(std::move(externalAnalyticsID)), IsFirstSession(isFirstSession) {}
    std::string ExternalAnalyticsID;
    bool IsFirstSession = false;
    std::string Campaign;
    std::string TrafficType;
};

struct LoginConfiguration {
    // Null until ConfigureRetry sets it.
    std::shared_ptr<IRequestRetryService> RetryService;
    int TimeoutSeconds = 0;  // 0: the HTTP layer's default
    // Returns this same object for chaining; when called on a temporary, copy the result rather
    // than keep the reference.
    LoginConfiguration& ConfigureRetry(std::shared_ptr<IRequestRetryService> retryService) {
        RetryService = std::move(retryService);
        return *this;
    }
    LoginConfiguration& ConfigureTimeout(int timeoutSeconds) {
        TimeoutSeconds = timeoutSeconds;
        return *this;
    }
};

struct UserInfo {
    int UserId = 0;
};

}  // namespace tessaline::app::ports::backend
