#pragma once
// Settings of the consent flow, bound as an instance by the ads installer.

namespace tessaline::services::ads {

struct ConsentSettings {
    // Bounds the refresh of the consent information (never the time the player spends on the form).
    bool useTimeoutLogic = true;
    float timeoutSeconds = 4.0f;
};

}  // namespace tessaline::services::ads
