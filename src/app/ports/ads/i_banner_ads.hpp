#pragma once
// The banner under the play field. Main thread only.

namespace tessaline::app::ports::ads {

class IBannerAds {
public:
    virtual ~IBannerAds() = default;
    // Shows the banner unless ads were removed.
    virtual void ShowBanner() = 0;
    // Takes the banner away (the first-time tutorial and a data deletion play without it).
    virtual void HideBanner() = 0;
};

}  // namespace tessaline::app::ports::ads
