#pragma once

namespace tessaline::screens {

// Whether the like and rate-us popups are due after a won level.
class ILikeRateUsService {
public:
    virtual ~ILikeRateUsService() = default;
    virtual bool LikePopUpAvailable() = 0;
    virtual bool RateUsPopupAvailable() = 0;
};

}  // namespace tessaline::screens
