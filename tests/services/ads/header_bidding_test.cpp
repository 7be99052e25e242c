// The header-bidding network on the manual clock: one bid per format and run, its answer handed to the mediation
// unit, and a bid that never answers cut by its time limit without stopping the load.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/sdk/header_bidding/header_bidding_sdk.hpp"
#include "platform/sdk/mediation/mediation_sdk.hpp"
#include "services/ads/header_bidding/amazon_depended_network.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::services::ads::header_bidding {
namespace {

using tessaline::testing::EngineDriver;

// A settings folder of its own, removed afterwards.
struct SettingsFolder {
    SettingsFolder() {
        // The object's address joins the process id, so two folders alive at the same time have
        // different names, within a process as well as between processes.
        path = std::filesystem::temp_directory_path() /
               ("tessaline-bid-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
                std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~SettingsFolder() {
        // Errors go into the code, so a failed removal does not throw from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path path;
};

// A bidding network with its provider, and a bid SDK and a mediation SDK that read the same
// folder. Wait measures how long the provider holds a load back, which is how the tests see a
// bid's duration.
struct Bidding {
    explicit Bidding(const std::string& answer) {
        // The answer word goes into the settings as it is; the tests use "success", "failure" and
        // "never". The file is closed before the two SDKs are built on it.
        std::ofstream(settings.Path() / "ads.json")
            << R"({"header_bidding": {"answer": ")" << answer << R"(", "latency_ms": 300}})";
        platform::sdk::SdkPaths paths;
        paths.settingsDir = settings.Path();
        bidding = std::make_shared<platform::sdk::header_bidding::HeaderBiddingSdk>(paths);
        mediation = std::make_shared<platform::sdk::mediation::MediationSdk>(paths);
        auto elements = std::make_shared<AmazonAdElementSettings>();
        // There is no interstitial entry, and the first test relies on that. The flag selects
        // custom sizes, the first pair for tablets and the second for other devices.
        elements->adElementsSettings = {{AdElementType::Rewarded, "slot-video", "", false, 0, 0, 0, 0},
                                        {AdElementType::Banner, "slot-banner", "", true, 728, 90, 320, 50}};
        auto adsSettings = std::make_shared<AmazonAdsSettings>();
        // Well above the 300 ms latency, so only a bid without an answer reaches it.
        adsSettings->bidTimeLimitMs = 5000;
        network = std::make_shared<AmazonDependedNetwork>(adsSettings, elements, provider, bidding, mediation);
        network->Initialize();
        provider->InitializeNetworks();
    }
    // Milliseconds until the load may go on.
    int Wait(AdElementType type, const std::string& unit) {
        bool done = false;
        // The unit id is taken by value, so the coroutine's frame owns it across the wait.
        auto run = [](DependedNetworkProvider& p, AdElementType t, std::string u,
                      bool& out) -> engine::tasks::Task<void> {
            co_await p.LoadAdsElements(t, std::move(u), {});
            out = true;
        };
        // Read before the load starts. A load that may go on at once sets `done` before the driver
        // runs, and the result is 0.
        const double start = driver.GetTime().unscaledTime();
        run(*provider, type, unit, done).Forget();
        // The frame limit must leave room for the whole 5000 ms bid limit, or the longest wait
        // would be cut short here.
        driver.RunUntil([&] { return done; }, 60 * 20);
        EXPECT_TRUE(done);
        return static_cast<int>((driver.GetTime().unscaledTime() - start) * 1000 + 0.5);
    }
    EngineDriver driver;
    SettingsFolder settings;
    std::shared_ptr<DependedNetworkProvider> provider = std::make_shared<DependedNetworkProvider>();
    std::shared_ptr<platform::sdk::header_bidding::HeaderBiddingSdk> bidding;
    std::shared_ptr<platform::sdk::mediation::MediationSdk> mediation;
    std::shared_ptr<AmazonDependedNetwork> network;
};

TEST(HeaderBidding, OneBidPerFormatAndRunHandedToTheUnit) {
    for (const char* answer : {"success", "failure"}) {
        // Built anew for each answer, since a format bids once per run and a shared network would
        // keep the first result.
        Bidding b(answer);
        EXPECT_TRUE(b.bidding->IsInitialized());
        EXPECT_NEAR(b.Wait(AdElementType::Rewarded, "rewarded-unit"), 300, 40) << answer;
        // The second load neither waits nor bids, after a failure as well as after a success.
        EXPECT_EQ(b.Wait(AdElementType::Rewarded, "rewarded-unit"), 0) << answer;
        EXPECT_EQ(b.bidding->RequestsMade(), 1) << answer;
        const bool success = std::string(answer) == "success";
        // Exactly one of the two parameters is set on the unit: the response after a success, the
        // error after a failure.
        EXPECT_EQ(b.mediation->LocalExtraParameter("rewarded-unit", "amazon_ad_response") != nullptr, success);
        EXPECT_EQ(b.mediation->LocalExtraParameter("rewarded-unit", "amazon_ad_error") != nullptr, !success);
        // No settings for the interstitial: no bid, no wait.
        EXPECT_EQ(b.Wait(AdElementType::Interstitial, "inter-unit"), 0) << answer;
        EXPECT_EQ(b.bidding->RequestsMade(), 1) << answer;
    }
}

TEST(HeaderBidding, ABidThatNeverAnswersIsCutByItsTimeLimit) {
    // The latency in the settings plays no part here; the wait ends at bidTimeLimitMs.
    Bidding b("never");
    EXPECT_NEAR(b.Wait(AdElementType::Rewarded, "rewarded-unit"), 5000, 40);
    // A bid that was cut off leaves no response on the unit, yet the load goes on.
    EXPECT_EQ(b.mediation->LocalExtraParameter("rewarded-unit", "amazon_ad_response"), nullptr);
    // Later loads of the format do not wait again.
    EXPECT_EQ(b.Wait(AdElementType::Rewarded, "rewarded-unit"), 0);
}

TEST(HeaderBidding, SizesComeFromTheScreenUnlessCustomSizesAreSet) {
    // Both entries hold the same numbers and differ in the flag, so the flag alone decides whether
    // they are used.
    AmazonAdElementInfo custom{AdElementType::Banner, "slot", "", true, 728, 90, 320, 50};
    AmazonAdElementInfo screen{AdElementType::Rewarded, "slot", "", false, 728, 90, 320, 50};
    auto size = [](const AmazonAdElementInfo& i, bool tablet) {
        auto s = BaseAmazonAdElement::GetSize(i, tablet, 1080, 2400);
        return std::make_pair(s.Width, s.Height);
    };
    EXPECT_EQ(size(custom, true), std::make_pair(728, 90));
    EXPECT_EQ(size(custom, false), std::make_pair(320, 50));
    // Even on a tablet the 728 x 90 pair is ignored without the flag, and the size is that of the
    // screen passed in, 1080 x 2400.
    EXPECT_EQ(size(screen, true), std::make_pair(1080, 2400));
}

}  // namespace
}  // namespace tessaline::services::ads::header_bidding
