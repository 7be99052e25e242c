#include "services/backend/http/http_service_builder.hpp"

#include "foundation/logging/log_manager.hpp"
#include "services/backend/http/android_http_service.hpp"
#include "services/backend/http/http_service.hpp"

namespace tessaline::services::backend::http {

std::shared_ptr<app::ports::backend::IHttpRequestService> HttpServiceBuilder::Build() const {
    if (_data.ForceUsingEngineHttpService) return std::make_shared<HttpService>();
    return std::make_shared<AndroidHttpService>(_data.VerboseLoggingEnabled,
                                                foundation::logging::LogManager::GetLogger("AndroidHttpLogger"));
}

}  // namespace tessaline::services::backend::http
