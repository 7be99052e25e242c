#pragma once
// The privacy-consent flow run once per start by the consent start-up step; the ads mediation reads the form
// status and whether ads may be requested. Served by the ads module (services/ads/consent). Main thread only.
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::ads {

// The progress of the flow.
enum class ConsentStatus { NotInitialized = 0, Pending = 1, Updated = 2, Canceled = 3, Success = 4, Error = 5 };

// The player's consent state as the consent SDK keeps it.
enum class ConsentFormStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

const char* ToString(ConsentStatus status);
const char* ToString(ConsentFormStatus status);

class IConsentService {
public:
    virtual ~IConsentService() = default;
    virtual ports::ads::ConsentStatus ConsentStatus() const = 0;
    // Read from the SDK on every call.
    virtual ports::ads::ConsentFormStatus ConsentFormStatus() const = 0;
    // Whether ads may be requested now: false while consent is required and was not given.
    virtual bool IsAdsAllowed() const = 0;
    // Runs the flow (refresh, then the consent form when required) and answers its final status; while a flow
    // runs, its status at once. A cancellation ends the wait with OperationCanceledException.
    virtual engine::tasks::Task<ports::ads::ConsentStatus> TryShow(bool isUserUnderAgeOfConsent,
                                                                   engine::tasks::CancellationToken token) = 0;
    // Forgets the stored consent answer.
    virtual void Reset() = 0;
};

}  // namespace tessaline::app::ports::ads
