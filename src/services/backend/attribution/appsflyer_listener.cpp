/*
 * Passes the attribution SDK's four callbacks on to the conversion listener, writing each text to
 * the log first. Both targets come from Setup and are checked separately, so either may be absent
 * without stopping the other.
 */
#include "services/backend/attribution/appsflyer_listener.hpp"

#include "foundation/logging/log_extensions.hpp"

namespace tessaline::services::backend::attribution {

namespace logging = foundation::logging;

// Needed before the first callback: until then both pointers are null, and a result that arrives
// is neither logged nor kept for later. A second call replaces both targets.
void AppsflyerListener::Setup(std::shared_ptr<AppsFlyerConversionListener> conversionListener,
                              std::shared_ptr<foundation::logging::ILogger> logger) {
    _conversionListener = std::move(conversionListener);
    _logger = std::move(logger);
}

void AppsflyerListener::onConversionDataSuccess(const std::string& conversionData) {
    if (_logger) logging::LogInformation(_logger, "{0} didReceiveConversionData {1}", LogTag, conversionData);
    if (_conversionListener) _conversionListener->ConversionDataSuccess(conversionData);
}

// A failure is logged at information level like a success; subscribers tell them apart by the
// event raised.
void AppsflyerListener::onConversionDataFail(const std::string& error) {
    if (_logger) logging::LogInformation(_logger, "{0} didReceiveConversionDataWithError {1}", LogTag, error);
    if (_conversionListener) _conversionListener->ConversionDataFail(error);
}

void AppsflyerListener::onAppOpenAttribution(const std::string& attributionData) {
    if (_logger) logging::LogInformation(_logger, "{0} onAppOpenAttribution {1}", LogTag, attributionData);
    if (_conversionListener) _conversionListener->AppOpenAttribution(attributionData);
}

void AppsflyerListener::onAppOpenAttributionFailure(const std::string& error) {
    if (_logger) logging::LogInformation(_logger, "{0} onAppOpenAttributionFailure {1}", LogTag, error);
    if (_conversionListener) _conversionListener->AppOpenAttributionFailure(error);
}

}  // namespace tessaline::services::backend::attribution
