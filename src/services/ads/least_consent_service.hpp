/*
 * Answers consent queries from one reply of the consent SDK: the first TryShow awaits the reply,
 * turns its text into a ConsentStatus and stores it, and calls made after that return the stored
 * status.
 */
#pragma once
#include <memory>
#include <string>

#include "app/ports/ads/i_consent_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "platform/sdk/consent/consent_sdk.hpp"

namespace tessaline::services::ads {

// Least form over the consent stand-in: one update request, no form.
class LeastConsentService : public app::ports::ads::IConsentService {
public:
    using ConsentStatus = app::ports::ads::ConsentStatus;
    using Dependencies = engine::di::Deps<platform::sdk::consent::ConsentSdk>;
    explicit LeastConsentService(std::shared_ptr<platform::sdk::consent::ConsentSdk> sdk) : _sdk(std::move(sdk)) {}
    engine::tasks::Task<ConsentStatus> TryShow(bool underAge, engine::tasks::CancellationToken) override {
        // Once settled, underAge no longer matters: the stored answer stands for the life of the
        // service.
        if (_settled) co_return _status;
        engine::tasks::TaskCompletionSource<ConsentStatus> done;
        _sdk->RequestConsentInfoUpdate(underAge, [done](std::string status) mutable {
            // The match is exact, and a text outside the three named here, the empty one included,
            // counts as NotRequired.
            ConsentStatus s = status == "Required"   ? ConsentStatus::Required
                              : status == "Obtained" ? ConsentStatus::Obtained
                              : status == "Unknown"  ? ConsentStatus::Unknown
                                                     : ConsentStatus::NotRequired;
            done.TrySetResult(s);
        });
        _status = co_await done.GetTask();
        _settled = true;
        co_return _status;
    }

private:
    std::shared_ptr<platform::sdk::consent::ConsentSdk> _sdk;
    ConsentStatus _status = ConsentStatus::Unknown;
    bool _settled = false;
};

}  // namespace tessaline::services::ads
