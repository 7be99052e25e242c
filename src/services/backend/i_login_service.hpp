#pragma once
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "services/backend/login_records.hpp"

namespace tessaline::services::backend {

class ILoginService {
public:
    virtual ~ILoginService() = default;
    // True when authorised.
    virtual engine::tasks::Task<bool> Login(LoginInfo loginInfo, engine::tasks::CancellationToken token,
                                            LoginConfiguration loginConfiguration) = 0;
};

// Least form until the backend client exists: no server is configured, so the login fails at once.
class LeastLoginService : public ILoginService {
public:
    engine::tasks::Task<bool> Login(LoginInfo, engine::tasks::CancellationToken, LoginConfiguration) override {
        auto log = foundation::logging::LogManager::GetLogger("LoginService");
        foundation::logging::LogInformation(log, "{0} Login", "[LoginService]");
        foundation::logging::LogError(log, "{0} Authorization failed with error {1}", "[LoginService]",
                                      "no backend configured");
        co_return false;
    }
};

}  // namespace tessaline::services::backend
