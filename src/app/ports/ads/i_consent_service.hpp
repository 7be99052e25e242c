#pragma once
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::ads {

enum class ConsentStatus { Unknown = 0, Required = 1, NotRequired = 2, Obtained = 3 };

class IConsentService {
public:
    virtual ~IConsentService() = default;
    // Completes when the consent status is no longer pending.
    virtual engine::tasks::Task<ConsentStatus> TryShow(bool isUserUnderAgeOfConsent,
                                                       engine::tasks::CancellationToken token) = 0;
};

}  // namespace tessaline::app::ports::ads
