#pragma once
// Bounds the refresh phase of the consent flow: when the inner flow is still Pending after `timeoutSeconds`,
// it is cancelled (status Canceled; the SDK's late answer is ignored). Once the refresh answered, the flow is
// awaited to its end without a limit, as the player may be on the consent form. Main thread only.
#include <memory>

#include "app/ports/ads/i_consent_service.hpp"
#include "engine/di/deps.hpp"
#include "services/ads/consent/consent_service.hpp"
#include "services/ads/consent/consent_settings.hpp"

namespace tessaline::services::ads {

class ConsentTimeoutDecorator final : public app::ports::ads::IConsentService {
public:
    using Status = app::ports::ads::ConsentStatus;
    using FormStatus = app::ports::ads::ConsentFormStatus;
    using Dependencies = engine::di::Deps<platform::sdk::consent::ConsentSdk, IConsentForm, ConsentSettings>;
    ConsentTimeoutDecorator(std::shared_ptr<platform::sdk::consent::ConsentSdk> sdk, std::shared_ptr<IConsentForm> form,
                            std::shared_ptr<ConsentSettings> settings);

    Status ConsentStatus() const override { return _inner->ConsentStatus(); }
    FormStatus ConsentFormStatus() const override { return _inner->ConsentFormStatus(); }
    bool IsAdsAllowed() const override { return _inner->IsAdsAllowed(); }
    engine::tasks::Task<Status> TryShow(bool isUserUnderAgeOfConsent, engine::tasks::CancellationToken token) override;
    void Reset() override { _inner->Reset(); }

private:
    std::shared_ptr<ConsentService> _inner;
    std::shared_ptr<ConsentSettings> _settings;
};

}  // namespace tessaline::services::ads
