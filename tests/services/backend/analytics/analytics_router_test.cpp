// The analytics router and its destinations: which destination takes which flags, the value conversions of the
// app-analytics and attribution destinations (with the stand-ins' records), a failing destination, the debug hook.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/backend/analytics/analytics_elements.hpp"
#include "services/backend/analytics/analytics_service.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::services::backend::analytics {
namespace {

namespace an = app::ports::analytics;

// Records the events it takes under its flag.
class RecordingElement final : public AnalyticsElement {
public:
    // The journal pointer is not owned and may be null. Elements that share one journal write to
    // it in the order the router reaches them, and the vector must outlive them.
    explicit RecordingElement(int flag, std::vector<std::string>* journal = nullptr) : _flag(flag), _journal(journal) {}
    int AnalyticsType() const override { return _flag; }
    std::vector<std::string> names;

protected:
    // The size is journalled before this element adds its own key, so an entry shows what earlier
    // destinations left in the dictionary. With one key at the start, flag 1 writes "1:e:1" and
    // flag 8, coming after it, writes "8:e:2".
    void InternalSendEvent(const std::string& name, AnalyticsParams& params) override {
        names.push_back(name);
        if (_journal) _journal->push_back(std::to_string(_flag) + ":" + name + ":" + std::to_string(params.size()));
        params.Add("seen_by_" + std::to_string(_flag), true);
    }

private:
    int _flag;
    std::vector<std::string>* _journal;
};

// Implements the interface directly instead of going through AnalyticsElement, so both overloads
// throw whatever the flags are.
class ThrowingElement final : public IAnalyticsElement {
public:
    void SendEvent(const std::string&, AnalyticsParams&, int) override { throw std::runtime_error("sdk down"); }
    void SendEvent(EventParams&, int) override { throw std::runtime_error("sdk down"); }
};

struct Router {
    std::shared_ptr<RecordingElement> firebase = std::make_shared<RecordingElement>(an::Firebase);
    std::shared_ptr<RecordingElement> appsflyer = std::make_shared<RecordingElement>(an::Appsflyer);
    std::shared_ptr<RecordingElement> inHouse = std::make_shared<RecordingElement>(an::InHouse);
    std::shared_ptr<AnalyticsCoreSettings> settings = std::make_shared<AnalyticsCoreSettings>();
    std::unique_ptr<AnalyticsService> service;
    // Extra elements go between appsflyer and inHouse, which keeps inHouse last in the sending
    // order. The service is built from this list, so assigning another element to a member later
    // does not change what the service holds.
    explicit Router(std::vector<std::shared_ptr<IAnalyticsElement>> extra = {}) {
        std::vector<std::shared_ptr<IAnalyticsElement>> elements{firebase, appsflyer};
        for (auto& e : extra) elements.push_back(e);
        elements.push_back(inHouse);
        service = std::make_unique<AnalyticsService>(elements, settings);
    }
};

TEST(AnalyticsRouter, EachDestinationTakesTheEventsWhoseFlagsIncludeItsOwn) {
    struct Case {
        int flags;
        bool firebase, appsflyer, inHouse;
    };
    // The flags are bits: Firebase is 1, Appsflyer 2 and InHouse 8. So 11 is 1+2+8 and reaches all
    // three, 9 is 1+8 and skips Appsflyer, 10 is 2+8 and skips Firebase, while 4 matches none of
    // them. The extra bit in 15 changes nothing.
    const Case cases[] = {
        {11, true, true, true},   {9, true, false, true},
        {4, false, false, false}, {an::All, true, true, false},  // All is Firebase and Appsflyer only
        {10, false, true, true},  {15, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // The names pile up in the elements, so each case needs a router of its own for the counts
        // to hold.
        Router r;
        AnalyticsParams params;
        r.service->SendEvent("e", params, c.flags);
        // The same flags go through the second overload too, which is why a matching destination
        // ends with two names and not one.
        r.service->SendEvent(EventParams("p"), c.flags);
        EXPECT_EQ(r.firebase->names.size(), c.firebase ? 2u : 0u);
        EXPECT_EQ(r.appsflyer->names.size(), c.appsflyer ? 2u : 0u);
        EXPECT_EQ(r.inHouse->names.size(), c.inHouse ? 2u : 0u);
    }
}

TEST(AnalyticsRouter, DestinationsShareOneDictionaryInBindingOrderAndAFailingOneStopsNoOther) {
    std::vector<std::string> journal;
    Router r({std::make_shared<ThrowingElement>()});
    r.firebase = std::make_shared<RecordingElement>(an::Firebase, &journal);
    r.inHouse = std::make_shared<RecordingElement>(an::InHouse, &journal);
    // A service of its own is built here because r.service still holds the elements from before
    // the two assignments above. The throwing element stands between the two recorders, so an
    // entry from inHouse proves that sending went on past the exception.
    AnalyticsService service({r.firebase, std::make_shared<ThrowingElement>(), r.inHouse}, r.settings);
    AnalyticsParams params{{"a", std::string("1")}};
    EXPECT_NO_THROW(service.SendEvent("e", params, 11));
    // The in-house destination saw the key the first one added.
    EXPECT_EQ(journal, (std::vector<std::string>{"1:e:1", "8:e:2"}));
    // The dictionary is passed by reference, so the caller also sees the keys that the
    // destinations added.
    EXPECT_TRUE(params.Contains("seen_by_8"));
    // This event starts with no parameters. Firebase adds one key, the middle element throws, and
    // inHouse then counts one, giving "8:p:1".
    EXPECT_NO_THROW(service.SendEvent(EventParams("p"), 11));
    EXPECT_EQ(journal.back(), "8:p:1");
}

TEST(AnalyticsRouter, TheDebugHookIsRaisedOnceAfterEveryDestinationOnlyWhileSwitchedOn) {
    Router r;
    std::vector<std::string> seen;
    // The handler reads inHouse's count at the moment it runs. As inHouse is the last destination,
    // a count that already includes the current event shows that the hook comes after all of them.
    r.service->AddEventInvoked([&](const an::AnalyticEventInfo& info) {
        seen.push_back(info.Name + ":" + std::to_string(info.AnalyticsType) + ":" +
                       std::to_string(r.inHouse->names.size()) + ":" + std::to_string(info.Parameters->size()));
    });
    AnalyticsParams params;
    r.service->SendEvent("off", params, 11);
    EXPECT_TRUE(seen.empty());
    // The settings object is shared with the service, so the switch takes effect on a service that
    // is already built.
    r.settings->invokedEventInfo = true;
    // The first dictionary already carries three seen_by keys from the "off" event, which would
    // spoil the size expected below.
    AnalyticsParams fresh;
    r.service->SendEvent("on", fresh, 9);
    EventParams e("pooled");
    e.Add("k", 1);
    e.Add("k", 2);  // the first value of a key wins
    EXPECT_EQ(ValueText(*e.Params.Find("k")), "1");
    r.service->SendEvent(std::move(e), 8);
    // For "on", inHouse has two names ("off" and "on") and the dictionary holds seen_by_1 and
    // seen_by_8. For "pooled", inHouse has three names, and the dictionary holds k and seen_by_8.
    EXPECT_EQ(seen, (std::vector<std::string>{"on:9:2:2", "pooled:8:3:2"}));
}

TEST(AnalyticsDestinations, TheCommaRuleRewritesSwedishDecimalsAndKeepsAnyOtherText) {
    struct Case {
        AnalyticsValue value;
        const char* text;
    };
    // A text is rewritten only if it reads as one number with a decimal comma: "1,5,3" and "a,b"
    // stay as they are. Signs in parentheses, a currency suffix, exponents and a no-break space
    // between digit groups are understood, so "(3,5)" gives "-3.5". Trailing zeros survive, as in
    // "1.00000". That no-break space literal is split in two because a hex escape would otherwise
    // swallow the zeros after it.
    const Case cases[] = {
        {std::string("12,5"), "12.5"},
        {std::string("1,00000"), "1.00000"},
        {std::string("-1,5"), "-1.5"},
        {std::string("a,b"), "a,b"},
        {std::string("Love, "), "Love, "},
        {std::string("1,5,3"), "1,5,3"},
        {std::string(" 2,25 kr"), "2.25"},
        {std::string("(3,5)"), "-3.5"},
        {std::string("1,5e2"), "150"},
        {std::string("1\xC2\xA0"
                     "000,5"),
         "1000.5"},
        {std::string("7"), "7"},
        {std::monostate{}, "NULL"},
        {std::int32_t{7}, "7"},
        {true, "True"},
        {0.5, "0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CommaRuleText(c.value), c.text);
    }
}

TEST(AnalyticsDestinations, AppAnalyticsGetsTypedValuesAndAttributionTextsInTheirOrder) {
    tessaline::testing::ScratchFolder data;
    platform::sdk::SdkPaths paths{data.Path(), std::nullopt};
    auto appAnalytics = std::make_shared<platform::sdk::app_analytics::AppAnalyticsSdk>(paths);
    auto attribution = std::make_shared<platform::sdk::attribution::AttributionSdk>(paths);
    // No in-house destination is bound, so bit 8 of the flags 11 used below finds no taker, yet
    // the app-analytics record still keeps the full 11.
    AnalyticsService service({std::make_shared<FirebaseAnalyticsElement>(appAnalytics),
                              std::make_shared<AppsflyerAnalyticsElement>(attribution)},
                             std::make_shared<AnalyticsCoreSettings>());
    AnalyticsParams params{{"sec_count", std::string("12,5")},
                           {"count", std::int32_t{7}},
                           {"flag", true},
                           {"none", std::monostate{}},
                           {"small", std::uint8_t{200}},
                           {"short", std::int16_t{-3}},
                           {"ratio", 0.25f},
                           {"price", an::Decimal{"4.99"}},
                           {"theme", std::string("Love, Hope")}};
    service.SendEvent("g_finish_level", params, 11);
    AnalyticsParams none;
    service.SendEvent("ua_finish_level_5_d3", none, 3);

    // Each record is one JSON document on its own line. A missing file gives an empty list, so the
    // size is asserted before any record is indexed.
    auto lines = [&](const char* name) {
        std::vector<nlohmann::json> out;
        std::ifstream in(data.Path() / "sdk" / (std::string(name) + ".jsonl"));
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    };
    const auto firebase = lines("app_analytics");
    ASSERT_EQ(firebase.size(), 2u);
    EXPECT_EQ(firebase[0]["destinations"], 11);
    // Integers of every width used here become "int", float and Decimal become "double", and bool
    // and null become text. The comma in "12,5" is left alone. 0.25 is exact in binary, so
    // widening the float does not disturb the comparison.
    EXPECT_EQ(firebase[0]["parameters"], nlohmann::json::parse(R"([
        {"name":"sec_count","type":"text","value":"12,5"}, {"name":"count","type":"int","value":7},
        {"name":"flag","type":"text","value":"True"}, {"name":"none","type":"text","value":"NULL"},
        {"name":"small","type":"int","value":200}, {"name":"short","type":"int","value":-3},
        {"name":"ratio","type":"double","value":0.25}, {"name":"price","type":"double","value":4.99},
        {"name":"theme","type":"text","value":"Love, Hope"}])"));
    EXPECT_EQ(firebase[1]["parameters"], nlohmann::json::array());
    const auto appsflyer = lines("attribution");
    ASSERT_EQ(appsflyer.size(), 2u);
    // Here each value is sent as text and the comma rule applies: "12,5" turns into "12.5" while
    // "Love, Hope" stays. The pairs are arrays, so their order is checked as well.
    EXPECT_EQ(appsflyer[0]["parameters"], nlohmann::json::parse(R"([["sec_count","12.5"],["count","7"],
        ["flag","True"],["none","NULL"],["small","200"],["short","-3"],["ratio","0.25"],["price","4.99"],
        ["theme","Love, Hope"]])"));
    // No parameters: the event alone.
    EXPECT_TRUE(appsflyer[1]["parameters"].is_null());
}

}  // namespace
}  // namespace tessaline::services::backend::analytics
