/*
 * Both processors start the SDK through one shared helper, first initialising it and then starting
 * it. The deep-link one subscribes between those two steps, then sorts each notice into error, not
 * found or found, and only a found link changes the stored parameters and raises the update event.
 */
#include "services/backend/attribution/appsflyer_processors.hpp"

#include "foundation/logging/log_extensions.hpp"

namespace tessaline::services::backend::attribution {

namespace logging = foundation::logging;
namespace sdk = platform::sdk::attribution;

namespace {

// Starts the SDK with the running platform's key and id (empty when the settings have no entry for it).
void InitializeSdk(sdk::AttributionSdk& attribution, const AppsflyerModuleSettings& settings,
                   foundation::logging::ILogger& logger, const char* tag, AppsflyerListener& listener) {
    const std::string key = settings.GetKey().value_or("");
    const std::string id = settings.GetId().value_or("");
    logging::LogInformation(logger, "{0} Initialization started with application id {1}", tag, id);
    // The SDK gets a plain pointer, so the listener must outlive its use there.
    attribution.InitSdk(key, id, &listener);
}

}  // namespace

void AppsflyerCommonProcessor::Initialize(AppsflyerListener& listener) {
    InitializeSdk(*_sdk, *_settings, *_logger, LogTag, listener);
    _sdk->StartSdk();
    logging::LogInformation(_logger, "{0} Started", LogTag);
}

void AppsflyerDeeplinkProcessor::Initialize(AppsflyerListener& listener) {
    InitializeSdk(*_sdk, *_settings, *_logger, LogTag, listener);
    // Zero means not subscribed, so a repeated Initialize adds no second handler. Subscribing
    // before StartSdk lets a notice raised during the start reach OnDeepLink.
    if (_subscription == 0)
        _subscription = _sdk->SubscribeDeepLink([this](const sdk::DeepLinkEvent& notice) { OnDeepLink(notice); });
    _sdk->StartSdk();
    logging::LogInformation(_logger, "{0} Started", LogTag);
}

// Also run by the destructor, since the handler captures this; resetting the id to zero makes a
// second call harmless.
void AppsflyerDeeplinkProcessor::Dispose() {
    if (_subscription == 0) return;
    _sdk->UnsubscribeDeepLink(_subscription);
    _subscription = 0;
}

void AppsflyerDeeplinkProcessor::OnDeepLink(const sdk::DeepLinkEvent& notice) {
    // A notice without a deep link ends here whatever its status, and the last link found stays in
    // place.
    if (!notice.hasDeepLink || notice.status == sdk::DeepLinkStatus::Error) {
        logging::LogError(_logger, "{0} Deep link error", LogTag);
        return;
    }
    if (notice.status == sdk::DeepLinkStatus::NotFound) {
        logging::LogInformation(_logger, "{0} Deep link not found", LogTag);
        return;
    }
    logging::LogInformation(_logger, notice.isDeferred ? "{0} Found deferred deep link" : "{0} Found direct deep link",
                            LogTag);
    // Stored before the event is raised, so a handler that calls GetActual reads the new
    // parameters.
    _actual.DeepLinkParams = notice.params;
    _deeplinkUpdated.Invoke(notice.isDeferred ? DeeplinkType::Deferred : DeeplinkType::Direct);
}

}  // namespace tessaline::services::backend::attribution
