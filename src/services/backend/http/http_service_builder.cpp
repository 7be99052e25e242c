/*
 * Builds the sender chain from two flags: one picks the sender, the other adds the logging
 * wrapper. Each Build call creates a new sender.
 */
#include "services/backend/http/http_service_builder.hpp"

#include "foundation/logging/log_manager.hpp"
#include "services/backend/http/android_http_service.hpp"
#include "services/backend/http/http_service.hpp"
#include "services/backend/http/logger_http_service_decorator.hpp"

namespace tessaline::services::backend::http {

std::shared_ptr<app::ports::backend::IHttpRequestService> HttpServiceBuilder::Build() const {
    std::shared_ptr<app::ports::backend::IHttpRequestService> sender;
    if (_data.ForceUsingEngineHttpService)
        sender = std::make_shared<HttpService>();
    else
        sender = std::make_shared<AndroidHttpService>(_data.VerboseLoggingEnabled,
                                                      foundation::logging::LogManager::GetLogger("AndroidHttpLogger"));
    // The same flag was already passed to the native sender, so with that sender it switches on
    // the library's own verbose output as well as the wrapper.
    if (!_data.VerboseLoggingEnabled) return sender;
    return std::make_shared<LoggerHttpServiceDecorator>(
        std::move(sender), foundation::logging::LogManager::GetLogger("LoggerHttpServiceDecorator"));
}

}  // namespace tessaline::services::backend::http
