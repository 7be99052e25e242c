#pragma once
// The analytics router's destinations. Each has its own flag and takes an event when the event's flags include
// it: Firebase (typed parameters), AppsFlyer (text parameters, comma rule) and the in-house pipeline. ByteBrew has
// no flag and takes every event; it is built but not among the bound destinations.
#include <memory>
#include <string>

#include "app/ports/analytics/i_analytics_service.hpp"
#include "app/ports/analytics/i_in_house_analytics.hpp"
#include "engine/di/deps.hpp"
#include "platform/sdk/app_analytics/app_analytics_sdk.hpp"
#include "platform/sdk/attribution/attribution_sdk.hpp"
#include "platform/sdk/byte_brew/byte_brew_sdk.hpp"

namespace tessaline::services::backend::analytics {

using app::ports::analytics::AnalyticsParams;
using app::ports::analytics::AnalyticsValue;
using app::ports::analytics::EventParams;

class IAnalyticsElement {
public:
    virtual ~IAnalyticsElement() = default;
    virtual void SendEvent(const std::string& eventName, AnalyticsParams& customParams, int analyticsType) = 0;
    virtual void SendEvent(EventParams& eventParams, int analyticsType) = 0;
};

class AnalyticsElement : public IAnalyticsElement {
public:
    void SendEvent(const std::string& eventName, AnalyticsParams& customParams, int analyticsType) override {
        if ((analyticsType & AnalyticsType()) == AnalyticsType()) InternalSendEvent(eventName, customParams);
    }
    void SendEvent(EventParams& eventParams, int analyticsType) override {
        if ((analyticsType & AnalyticsType()) == AnalyticsType()) InternalSendEvent(eventParams);
    }
    // The destination's own flag.
    virtual int AnalyticsType() const = 0;

protected:
    virtual void InternalSendEvent(const std::string& eventName, AnalyticsParams& customParams) = 0;
    virtual void InternalSendEvent(EventParams& eventParams) {
        InternalSendEvent(eventParams.EventName, eventParams.Params);
    }
};

// The comma rule of the text destinations: a text with a comma that reads as a decimal number under Swedish
// rules (decimal comma, any sign, blanks, exponent, "kr") is re-written with a decimal point, its scale kept
// ("12,5" -> "12.5", "1,00000" -> "1.00000"); any other text, and a text without a comma, is kept. None is "NULL".
std::string CommaRuleText(const AnalyticsValue& value);
// The same rule on a text.
std::string CommaRuleText(const std::string& text);

class FirebaseAnalyticsElement : public AnalyticsElement {
public:
    using Dependencies = engine::di::Deps<platform::sdk::app_analytics::AppAnalyticsSdk>;
    explicit FirebaseAnalyticsElement(std::shared_ptr<platform::sdk::app_analytics::AppAnalyticsSdk> sdk)
        : _sdk(std::move(sdk)) {}
    void SendEvent(const std::string& eventName, AnalyticsParams& customParams, int analyticsType) override;
    void SendEvent(EventParams& eventParams, int analyticsType) override;
    int AnalyticsType() const override { return app::ports::analytics::Firebase; }
    // Null "NULL"; integers as integers, floats and decimals as doubles; text and booleans as text.
    static platform::sdk::app_analytics::Parameter Convert(const std::string& key, const AnalyticsValue& value);

protected:
    void InternalSendEvent(const std::string& eventName, AnalyticsParams& customParams) override;

private:
    std::shared_ptr<platform::sdk::app_analytics::AppAnalyticsSdk> _sdk;
    // The flags of the event being sent, for the stand-in's record.
    int _flags = 0;
};

class AppsflyerAnalyticsElement : public AnalyticsElement {
public:
    using Dependencies = engine::di::Deps<platform::sdk::attribution::AttributionSdk>;
    explicit AppsflyerAnalyticsElement(std::shared_ptr<platform::sdk::attribution::AttributionSdk> sdk)
        : _sdk(std::move(sdk)) {}
    int AnalyticsType() const override { return app::ports::analytics::Appsflyer; }

protected:
    void InternalSendEvent(const std::string& eventName, AnalyticsParams& customParams) override;

private:
    std::shared_ptr<platform::sdk::attribution::AttributionSdk> _sdk;
};

// Hands the events flagged InHouse to the in-house pipeline, every value as its text (comma rule).
class InHouseAnalyticsRouterElement : public AnalyticsElement {
public:
    using Dependencies = engine::di::Deps<app::ports::analytics::IInHouseAnalytics>;
    explicit InHouseAnalyticsRouterElement(std::shared_ptr<app::ports::analytics::IInHouseAnalytics> pipeline)
        : _pipeline(std::move(pipeline)) {}
    int AnalyticsType() const override { return app::ports::analytics::InHouse; }

protected:
    void InternalSendEvent(const std::string& eventName, AnalyticsParams& customParams) override;

private:
    std::shared_ptr<app::ports::analytics::IInHouseAnalytics> _pipeline;
};

// Takes every event, whatever its flags; the EventParams form does nothing.
class ByteBrewAnalyticsElement : public IAnalyticsElement {
public:
    using Dependencies = engine::di::Deps<platform::sdk::byte_brew::ByteBrewSdk>;
    explicit ByteBrewAnalyticsElement(std::shared_ptr<platform::sdk::byte_brew::ByteBrewSdk> sdk);
    void SendEvent(const std::string& eventName, AnalyticsParams& customParams, int analyticsType) override;
    void SendEvent(EventParams&, int) override {}

private:
    std::shared_ptr<platform::sdk::byte_brew::ByteBrewSdk> _sdk;
};

}  // namespace tessaline::services::backend::analytics
