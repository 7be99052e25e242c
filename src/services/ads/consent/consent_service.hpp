#pragma once
// The consent flow over the consent SDK: refresh the consent information, show the game's consent form when
// consent is required, and report the outcome. A flow runs at most once at a time; once it completed, a new
// TryShow runs it again. Log lines carry "[ConsentService]". Main thread only.
#include <memory>

#include "app/ports/ads/i_consent_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/tasks/cancellation.hpp"
#include "platform/sdk/consent/consent_sdk.hpp"
#include "services/ads/consent/i_consent_form.hpp"

namespace tessaline::services::ads {

class ConsentService final : public app::ports::ads::IConsentService {
public:
    using Status = app::ports::ads::ConsentStatus;
    using FormStatus = app::ports::ads::ConsentFormStatus;
    using Dependencies = engine::di::Deps<platform::sdk::consent::ConsentSdk, IConsentForm>;
    ConsentService(std::shared_ptr<platform::sdk::consent::ConsentSdk> sdk, std::shared_ptr<IConsentForm> form);
    ~ConsentService() override;

    Status ConsentStatus() const override { return _status; }
    FormStatus ConsentFormStatus() const override;
    bool IsAdsAllowed() const override { return _sdk->CanRequestAds(); }
    engine::tasks::Task<Status> TryShow(bool isUserUnderAgeOfConsent, engine::tasks::CancellationToken token) override;
    void Reset() override { _sdk->Reset(); }

private:
    struct Flow;
    void SetStatus(Status status);
    void OnUpdated(const std::shared_ptr<Flow>& flow, const std::string& error);
    engine::tasks::Task<void> ShowForm(std::shared_ptr<Flow> flow);

    std::shared_ptr<platform::sdk::consent::ConsentSdk> _sdk;
    std::shared_ptr<IConsentForm> _form;
    Status _status = Status::NotInitialized;
    std::shared_ptr<Flow> _flow;  // the running flow
};

}  // namespace tessaline::services::ads
