#pragma once
// Stand-in of the privacy-consent SDK. The consent information update answers after "update_delay_ms" (an
// "update_error" text fails it); the region's requirement is "required" (false: consent is not required). The
// player's answer, once the game's consent form took it, is kept in the key-value store under "ConsentAnswer"
// (1 given, 0 refused), so it is asked once:
//   settings "consent.json": {"required": false, "update_delay_ms": 50, "update_error": ""}
// Consent status: "Unknown" before the first update, then "NotRequired", "Required" (no answer kept) or
// "Obtained". Ads may be requested when consent is not required or was given. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/sdk/common/sdk_stand_in.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::platform::sdk::consent {

class ConsentSdk : public SdkStandIn {
public:
    static constexpr const char* kAnswerKey = "ConsentAnswer";

    explicit ConsentSdk(const SdkPaths& paths, std::shared_ptr<storage::IKeyValueStore> store = nullptr);

    // Answers on a later frame with an empty text, or the error's message.
    virtual void RequestConsentInfoUpdate(bool underAgeOfConsent, std::function<void(std::string error)> done);
    virtual std::string ConsentStatus() const;
    virtual bool CanRequestAds() const;
    // The answer of the consent form.
    virtual void SetConsentAnswer(bool given);
    // Forgets the kept answer and the last update.
    virtual void Reset();

    // Settings, read from the file; a test may change them before the update.
    bool required = false;
    int updateDelayMs = 50;
    std::string updateError;

private:
    bool HasAnswer() const;

    std::shared_ptr<storage::IKeyValueStore> _store;
    bool _updated = false;
    int _requests = 0;  // a later request supersedes an earlier one's answer
};

}  // namespace tessaline::platform::sdk::consent
