#pragma once

namespace tessaline::app::ports::analytics {

// Destination flags of an analytics event. All is Firebase and Appsflyer only (3); no destination owns
// Facebook, so that bit alone selects nothing.
enum AnalyticsType : int { Firebase = 1, Appsflyer = 2, Facebook = 4, InHouse = 8, All = 3 };

// Firebase, Appsflyer and InHouse: what every facade event asks for.
inline constexpr int DefaultAnalyticsTypes = Firebase | Appsflyer | InHouse;

}  // namespace tessaline::app::ports::analytics
