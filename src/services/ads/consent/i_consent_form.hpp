#pragma once
// The consent form the flow shows when the SDK says consent is required: the game's own dialog.
#include "engine/tasks/task.hpp"

namespace tessaline::services::ads {

// Dismissed: the form went without an answer.
enum class ConsentFormAnswer { Given, Refused, Dismissed, NotShown };

class IConsentForm {
public:
    virtual ~IConsentForm() = default;
    // Shows the form and completes with the player's answer; NotShown when it cannot be shown.
    virtual engine::tasks::Task<ConsentFormAnswer> ShowAsync() = 0;
};

}  // namespace tessaline::services::ads
