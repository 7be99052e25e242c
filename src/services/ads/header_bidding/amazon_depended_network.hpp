/*
 * Splits the work between one network object and an element per format. The network keeps the
 * elements by type and passes loads on; an element looks up its own AmazonAdElementInfo, sizes and
 * sends the request, and keeps its progress in State. The element settings must be indexed by
 * their Initialize before a lookup can succeed, which the network's own Initialize does. The
 * network and its elements share the same settings and SDK objects.
 */
#pragma once
// The header-bidding network in the ads core's slot: per format, one bid request at the format's first load in
// the run; its answer (or error) goes to the mediation SDK as a local extra parameter of the unit about to load.
// A bid that does not answer within bidTimeLimitMs lets the load go on without it (a late answer is ignored).
// Main thread.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ports/ads/i_depended_network.hpp"
#include "engine/di/deps.hpp"
#include "foundation/logging/i_logger.hpp"
#include "platform/sdk/header_bidding/header_bidding_sdk.hpp"
#include "platform/sdk/mediation/mediation_sdk.hpp"
#include "services/ads/ads_core/ads_types.hpp"
#include "services/ads/ads_core/depended_network_provider.hpp"

namespace tessaline::services::ads::header_bidding {

struct AmazonAdsSettings {
    std::string androidAppKey;
    std::string iosAppKey;
    bool isTestModeEnabled = false;
    // How long a load waits for a bid.
    int bidTimeLimitMs = 5000;
    bool IsTestModeEnabled() const { return false; }
    const std::string& GetKey() const { return androidAppKey; }
};

struct AdElementSize {
    int Width = 0;
    int Height = 0;
};

struct AmazonAdElementInfo {
    AdElementType adElementType = AdElementType::Banner;
    std::string androidId;
    std::string iosId;
    // When false, the four sizes below are ignored and the screen size is used.
    bool useCustomAdSize = false;
    int tabletWidth = 0, tabletHeight = 0, width = 0, height = 0;
    const std::string& GetId() const { return androidId; }
};

struct AmazonAdElementSettings {
    std::vector<AmazonAdElementInfo> adElementsSettings;
    // The first entry of each format wins.
    void Initialize() {
        // An existing key is left alone, so a repeated call adds no duplicates but also does not
        // pick up edited entries.
        for (const auto& e : adElementsSettings) _adElementInfoByType.emplace(e.adElementType, e);
    }
    // Copies the entry out; on a miss, info stays as the caller left it. Before Initialize each
    // lookup misses.
    bool TryGetElementInfo(AdElementType type, AmazonAdElementInfo& info) const {
        auto it = _adElementInfoByType.find(type);
        if (it == _adElementInfoByType.end()) return false;
        info = it->second;
        return true;
    }

private:
    std::map<AdElementType, AmazonAdElementInfo> _adElementInfoByType;
};

// Moves forward only. ResponseReceived covers a bid, an error and an expired time limit alike, so
// it does not prove that a bid exists.
enum class AdElementState { NotInitialized = 0, RequestSending = 1, ResponseReceived = 2 };

class IAmazonAdsElement {
public:
    virtual ~IAmazonAdsElement() = default;
    virtual AdElementType GetAdElementType() const = 0;
    virtual engine::tasks::Task<void> Initialize(std::string unitId, engine::tasks::CancellationToken token) = 0;
};

// One format's bid; the members differ in the request kind and the mediation unit kind.
class BaseAmazonAdElement : public IAmazonAdsElement {
public:
    // An answer in time sets one of the two parameters: the response under this key or the error
    // under the next. After a timeout neither is set.
    static constexpr const char* AdLocalSuccessParameterKey = "amazon_ad_response";
    static constexpr const char* AdLocalErrorParameterKey = "amazon_ad_error";

    BaseAmazonAdElement(AdElementType type, std::shared_ptr<AmazonAdElementSettings> settings,
                        std::shared_ptr<AmazonAdsSettings> adsSettings,
                        std::shared_ptr<platform::sdk::header_bidding::HeaderBiddingSdk> bidding,
                        std::shared_ptr<platform::sdk::mediation::MediationSdk> mediation);
    ~BaseAmazonAdElement() override { *_alive = false; }
    AdElementType GetAdElementType() const override { return _type; }
    engine::tasks::Task<void> Initialize(std::string unitId, engine::tasks::CancellationToken token) override;
    // Written by the SDK callbacks as well as by the coroutine; any value but NotInitialized makes
    // Initialize do nothing.
    AdElementState State = AdElementState::NotInitialized;
    // Static and given the screen values, so the choice of size depends on no SDK object.
    static AdElementSize GetSize(const AmazonAdElementInfo& info, bool tablet, int screenWidth, int screenHeight);

private:
    engine::tasks::Task<void> InternalInitialize(std::string unitId, AmazonAdElementInfo info,
                                                 engine::tasks::CancellationToken token);
    platform::sdk::mediation::AdFormatKind UnitKind() const;

    AdElementType _type;
    std::shared_ptr<AmazonAdElementSettings> _settings;
    std::shared_ptr<AmazonAdsSettings> _adsSettings;
    std::shared_ptr<platform::sdk::header_bidding::HeaderBiddingSdk> _bidding;
    std::shared_ptr<platform::sdk::mediation::MediationSdk> _mediation;
    // Callbacks and the resumed wait hold weak references to it; its expiry tells them that this
    // element is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class AmazonDependedNetwork : public app::ports::ads::IDependedNetwork {
public:
    using Dependencies =
        engine::di::Deps<AmazonAdsSettings, AmazonAdElementSettings, IDependedNetworkCollector,
                         platform::sdk::header_bidding::HeaderBiddingSdk, platform::sdk::mediation::MediationSdk>;
    AmazonDependedNetwork(std::shared_ptr<AmazonAdsSettings> settings,
                          std::shared_ptr<AmazonAdElementSettings> elementSettings,
                          std::shared_ptr<IDependedNetworkCollector> collector,
                          std::shared_ptr<platform::sdk::header_bidding::HeaderBiddingSdk> bidding,
                          std::shared_ptr<platform::sdk::mediation::MediationSdk> mediation);

    void Initialize() override;
    void LoadNetwork() override;
    // The returned task ends when the bid is settled or there is nothing to wait for; the bid
    // itself goes to the mediation SDK, not to the caller.
    engine::tasks::Task<void> LoadAdsElement(AdElementType type, std::string unitId,
                                             engine::tasks::CancellationToken token) override;

private:
    std::shared_ptr<AmazonAdsSettings> _settings;
    std::shared_ptr<AmazonAdElementSettings> _elementSettings;
    std::shared_ptr<IDependedNetworkCollector> _dependedNetworkCollector;
    std::shared_ptr<platform::sdk::header_bidding::HeaderBiddingSdk> _bidding;
    // Filled in the constructor with Interstitial, Rewarded and Banner, and not changed later.
    std::map<AdElementType, std::shared_ptr<IAmazonAdsElement>> _adElementsByElementType;
    std::shared_ptr<foundation::logging::ILogger> _logger;
};

}  // namespace tessaline::services::ads::header_bidding
