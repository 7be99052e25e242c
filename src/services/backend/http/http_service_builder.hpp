#pragma once
// Chooses the one sender that serves the whole application: the engine sender when forced by the settings, else
// the native-library sender; wrapped in the logging decorator when verbose logging is on.
#include <memory>

#include "app/ports/backend/i_http_request_service.hpp"
#include "services/backend/backend_settings.hpp"

namespace tessaline::services::backend::http {

struct HttpServiceBuilderData {
    bool ForceUsingEngineHttpService = false;
    bool VerboseLoggingEnabled = false;
};

class HttpServiceBuilder {
public:
    explicit HttpServiceBuilder(HttpServiceBuilderData data) : _data(data) {}
    std::shared_ptr<app::ports::backend::IHttpRequestService> Build() const;

private:
    HttpServiceBuilderData _data;
};

}  // namespace tessaline::services::backend::http
