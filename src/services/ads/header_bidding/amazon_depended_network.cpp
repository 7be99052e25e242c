/*
 * Fetches one header-bidding answer per ad format and hands it to the mediation SDK before that
 * format's ad loads. AmazonDependedNetwork fills the settings lookup and registers itself in
 * Initialize, starts the bidding SDK in LoadNetwork, and forwards each load to the element of its
 * type. The element sends its request once and waits until an answer or the time limit sets a
 * shared flag. Initialize has to precede the first load, or no element finds its settings.
 */
#include "services/ads/header_bidding/amazon_depended_network.hpp"

#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::services::ads::header_bidding {

namespace log = foundation::logging;
namespace hb = platform::sdk::header_bidding;
using platform::sdk::mediation::AdFormatKind;

BaseAmazonAdElement::BaseAmazonAdElement(AdElementType type, std::shared_ptr<AmazonAdElementSettings> settings,
                                         std::shared_ptr<AmazonAdsSettings> adsSettings,
                                         std::shared_ptr<hb::HeaderBiddingSdk> bidding,
                                         std::shared_ptr<platform::sdk::mediation::MediationSdk> mediation)
    : _type(type),
      _settings(std::move(settings)),
      _adsSettings(std::move(adsSettings)),
      _bidding(std::move(bidding)),
      _mediation(std::move(mediation)) {}

AdFormatKind BaseAmazonAdElement::UnitKind() const {
    switch (_type) {
        case AdElementType::Banner:
            return AdFormatKind::Banner;
        case AdElementType::Interstitial:
            return AdFormatKind::Interstitial;
        default:
            return AdFormatKind::Rewarded;
    }
}

AdElementSize BaseAmazonAdElement::GetSize(const AmazonAdElementInfo& info, bool tablet, int screenWidth,
                                           int screenHeight) {
    if (!info.useCustomAdSize) return {screenWidth, screenHeight};
    // With 320x50 and a tablet size of 728x90 configured, a tablet asks for 728x90 and other
    // devices for 320x50.
    return tablet ? AdElementSize{info.tabletWidth, info.tabletHeight} : AdElementSize{info.width, info.height};
}

engine::tasks::Task<void> BaseAmazonAdElement::Initialize(std::string unitId, engine::tasks::CancellationToken token) {
    AmazonAdElementInfo info;
    // Once a request has been sent, later calls finish at once, even while the bid is pending. A
    // format without settings also finishes at once, its state left at NotInitialized, so the load
    // goes ahead without a bid.
    if (State != AdElementState::NotInitialized || !_settings->TryGetElementInfo(_type, info)) co_return;
    co_await InternalInitialize(std::move(unitId), std::move(info), token);
}

engine::tasks::Task<void> BaseAmazonAdElement::InternalInitialize(std::string unitId, AmazonAdElementInfo info,
                                                                  engine::tasks::CancellationToken token) {
    const auto size = GetSize(info, _mediation->IsTablet(), _bidding->ScreenWidth(), _bidding->ScreenHeight());
    auto request = _type == AdElementType::Banner ? _bidding->MakeBannerRequest(size.Width, size.Height, info.androidId)
                                                  : _bidding->MakeVideoRequest(size.Width, size.Height, info.androidId);
    // Set before LoadAd, so the state written by an answer that arrives during that call is not
    // overwritten.
    State = AdElementState::RequestSending;
    // Settled by the first of: the answer, the time limit. A later answer changes nothing.
    auto settled = std::make_shared<bool>(false);
    // The callbacks may outlive this element: they hold the flag and the mediation SDK themselves
    // and use this only while alive has not expired.
    std::weak_ptr<bool> alive = _alive;
    auto mediation = _mediation;
    const auto kind = UnitKind();
    request->SetOnSuccess([this, alive, settled, mediation, kind, unitId](const hb::AdResponse& response) {
        if (*settled || alive.expired()) return;
        *settled = true;
        mediation->SetLocalExtraParameter(kind, unitId, AdLocalSuccessParameterKey, response.GetResponse());
        State = AdElementState::ResponseReceived;
    });
    request->SetOnFailure([this, alive, settled, mediation, kind, unitId](const hb::AdError& error) {
        if (*settled || alive.expired()) return;
        *settled = true;
        mediation->SetLocalExtraParameter(kind, unitId, AdLocalErrorParameterKey, error.GetInnerError());
        State = AdElementState::ResponseReceived;
    });
    request->LoadAd();
    const int limitMs = _adsSettings->bidTimeLimitMs;
    // Captures nothing and takes its arguments by value, so they live in the coroutine frame;
    // captures would be lost with the lambda when this function ends.
    auto timeLimit = [](std::shared_ptr<bool> settled, int ms) -> engine::tasks::Task<void> {
        try {
            co_await engine::tasks::Delay(ms, {}, engine::tasks::DelayType::Unscaled);
        } catch (const engine::OperationCanceledException&) {
            co_return;
        }
        *settled = true;
    };
    // With a limit of zero or less no timer starts, and the wait depends on an answer or the
    // token.
    if (limitMs > 0) timeLimit(settled, limitMs).Forget();
    auto answered = [settled] { return *settled; };
    co_await engine::tasks::WaitUntil(answered, token);
    if (alive.expired()) co_return;
    // The timer sets only the flag and leaves the state alone, so a state still at RequestSending
    // points to the time limit.
    if (State != AdElementState::ResponseReceived)
        log::LogWarning(log::LogManager::GetLogger("AmazonDependedNetwork"),
                        "No bid for {0} within {1} ms; the ad loads without one", unitId, limitMs);
    // Also set after a timeout, so the format does not ask for a bid again.
    State = AdElementState::ResponseReceived;
}

AmazonDependedNetwork::AmazonDependedNetwork(std::shared_ptr<AmazonAdsSettings> settings,
                                             std::shared_ptr<AmazonAdElementSettings> elementSettings,
                                             std::shared_ptr<IDependedNetworkCollector> collector,
                                             std::shared_ptr<hb::HeaderBiddingSdk> bidding,
                                             std::shared_ptr<platform::sdk::mediation::MediationSdk> mediation)
    : _settings(std::move(settings)),
      _elementSettings(std::move(elementSettings)),
      _dependedNetworkCollector(std::move(collector)),
      _bidding(std::move(bidding)),
      _logger(log::LogManager::GetLogger("AmazonDependedNetwork")) {
    // Elements are built once and kept, so their state lasts as long as the network. The members
    // are read here because the matching parameters have been moved from.
    for (auto type : {AdElementType::Interstitial, AdElementType::Rewarded, AdElementType::Banner})
        _adElementsByElementType.emplace(
            type, std::make_shared<BaseAmazonAdElement>(type, _elementSettings, _settings, _bidding, mediation));
}

void AmazonDependedNetwork::Initialize() {
    // The lookup is filled before the collector learns of the network. The collector gets a raw
    // pointer, so this object must stay alive while the collector uses it.
    _elementSettings->Initialize();
    _dependedNetworkCollector->AddNetwork(this);
}

void AmazonDependedNetwork::LoadNetwork() {
    _bidding->Initialize(_settings->androidAppKey);
    _bidding->SetAdNetworkInfo(hb::HeaderBiddingSdk::MaxMediation);
}

engine::tasks::Task<void> AmazonDependedNetwork::LoadAdsElement(AdElementType type, std::string unitId,
                                                                engine::tasks::CancellationToken token) {
    // An unknown type yields a finished task, so a caller that awaits it simply goes on without a
    // bid.
    auto it = _adElementsByElementType.find(type);
    if (it == _adElementsByElementType.end()) {
        log::LogWarning(_logger, "Could not find an ad element with type {0}. Initializing will be skipped",
                        ToString(type));
        return engine::tasks::CompletedTask();
    }
    return it->second->Initialize(std::move(unitId), token);
}

}  // namespace tessaline::services::ads::header_bidding
