#pragma once
// Plain form until the like and rate-us rules exist: neither popup is ever due.
#include "screens/i_like_rate_us_service.hpp"

namespace tessaline::screens {

class LikeRateUsService : public ILikeRateUsService {
public:
    bool LikePopUpAvailable() override { return false; }
    bool RateUsPopupAvailable() override { return false; }
};

}  // namespace tessaline::screens
