#pragma once
// The attribution SDK's conversion and app-open attribution results as events of their own, one text each.
// Nothing in the game subscribes today; an event without subscribers is not raised. Main loop only.
#include <string>

#include "engine/signals/event.hpp"

namespace tessaline::services::backend::attribution {

class IAppsFlyerConversionNotifier {
public:
    using TextEvent = engine::signals::Event<const std::string&>;
    virtual ~IAppsFlyerConversionNotifier() = default;
    virtual TextEvent& ConversionDataReceivedSuccess() = 0;
    virtual TextEvent& ConversionDataFailed() = 0;
    virtual TextEvent& AppOpenedAttribution() = 0;
    virtual TextEvent& AppOpenedAttributionFailure() = 0;
};

class AppsFlyerConversionListener : public IAppsFlyerConversionNotifier {
public:
    TextEvent& ConversionDataReceivedSuccess() override { return _conversionDataReceivedSuccess; }
    TextEvent& ConversionDataFailed() override { return _conversionDataFailed; }
    TextEvent& AppOpenedAttribution() override { return _appOpenedAttribution; }
    TextEvent& AppOpenedAttributionFailure() override { return _appOpenedAttributionFailure; }

    void ConversionDataSuccess(const std::string& data) { Raise(_conversionDataReceivedSuccess, data); }
    void ConversionDataFail(const std::string& error) { Raise(_conversionDataFailed, error); }
    void AppOpenAttribution(const std::string& data) { Raise(_appOpenedAttribution, data); }
    void AppOpenAttributionFailure(const std::string& error) { Raise(_appOpenedAttributionFailure, error); }

private:
    static void Raise(const TextEvent& event, const std::string& text) {
        if (!event.Empty()) event.Invoke(text);
    }

    TextEvent _conversionDataReceivedSuccess;
    TextEvent _conversionDataFailed;
    TextEvent _appOpenedAttribution;
    TextEvent _appOpenedAttributionFailure;
};

}  // namespace tessaline::services::backend::attribution
