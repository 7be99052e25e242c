#pragma once
// The mediation module's authored settings: unit ids per format and platform, the banner's position.
#include <string>
#include <vector>

namespace tessaline::services::ads::mediation {

struct PlatformID {
    std::vector<std::string> _androidID;
    std::string _androidDefaultUnitId;
    std::vector<std::string> _iosID;
    std::string _iosDefaultUnitId;
    bool iosPlayer = false;  // the running platform is the iPhone player

    const std::vector<std::string>& GetId() const { return iosPlayer ? _iosID : _androidID; }
    const std::string& GetDefaultId() const { return iosPlayer ? _iosDefaultUnitId : _androidDefaultUnitId; }
    // The platform list, then the default id unless the list holds it.
    std::vector<std::string> GetAllIds() const {
        auto ids = GetId();
        const auto& def = GetDefaultId();
        bool found = false;
        for (const auto& id : ids) found = found || id == def;
        if (!found) ids.push_back(def);
        return ids;
    }
};

struct ApplovinAdElementSettings {
    PlatformID elementID;
    const PlatformID& ElementId() const { return elementID; }
};

enum class BannerPosition : int { Top = 0, Bottom = 1 };

struct ApplovinBannerAdSettings : ApplovinAdElementSettings {
    BannerPosition bannerPosition = BannerPosition::Bottom;
};

struct ApplovinAdElementSettingsProvider {
    ApplovinAdElementSettings InterstitialSettings;
    ApplovinAdElementSettings RewardedSettings;
    ApplovinBannerAdSettings BannerSettings;
};

}  // namespace tessaline::services::ads::mediation
