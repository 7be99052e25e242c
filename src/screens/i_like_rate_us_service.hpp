#pragma once

namespace tessaline::screens {

// Whether the like and rate-us popups are due after a won level, and the store's review request.
class ILikeRateUsService {
public:
    virtual ~ILikeRateUsService() = default;
    virtual bool LikePopUpAvailable() = 0;
    virtual bool RateUsPopupAvailable() = 0;
    // Starts the store's review flow and records that the player rated ("g_rateus_popup_action" RateUs).
    virtual void ShowNativeRateUs() = 0;
};

}  // namespace tessaline::screens
