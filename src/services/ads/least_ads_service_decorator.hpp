#pragma once
// Least form of the ads front until the ads subsystem exists: it keeps the player save and the level loader
// and counts banner requests; no ad is shown.
#include <memory>

#include "app/services/ads/ads_service_decorator.hpp"

namespace tessaline::services::ads {

class LeastAdsServiceDecorator : public app::services::ads::AdsServiceDecorator {
public:
    void Initialize() override {}
    void Dispose() override {}

    void Init(std::shared_ptr<app::save::User> user,
              std::shared_ptr<levels::ILevelLoader> levelLoader) override {
        _user = std::move(user);
        _levelLoader = std::move(levelLoader);
        initialized = true;
    }
    void ShowBanner() override { ++bannerRequests; }

    bool initialized = false;
    int bannerRequests = 0;

private:
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
};

}  // namespace tessaline::services::ads
