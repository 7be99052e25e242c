#pragma once
// The daily challenge's screens until they are built (screens/stand_in_screen.hpp).
#include "app/content/screen_keys.hpp"
#include "engine/core/type_name.hpp"
#include "screens/stand_in_screen.hpp"

namespace tessaline::features::daily_bonus {

class DailyChallengeGreetingTutorial final : public screens::StandInDialog {
public:
    using Key = app::content::screen_keys::DailyChallengeGreetingTutorial;
};

class DailyChallengeInLevelTutorial final : public screens::StandInDialog {
public:
    using Key = app::content::screen_keys::DailyChallengeInLevelTutorial;
};

class DailyChallengeMenuTutorial final : public screens::StandInDialog {
public:
    using Key = app::content::screen_keys::DailyChallengeMenuTutorial;
};

}  // namespace tessaline::features::daily_bonus

TESSALINE_TYPE_NAME(tessaline::features::daily_bonus::DailyChallengeGreetingTutorial,
                    "tessaline.features.daily_bonus.DailyChallengeGreetingTutorial");
TESSALINE_TYPE_NAME(tessaline::features::daily_bonus::DailyChallengeInLevelTutorial,
                    "tessaline.features.daily_bonus.DailyChallengeInLevelTutorial");
TESSALINE_TYPE_NAME(tessaline::features::daily_bonus::DailyChallengeMenuTutorial,
                    "tessaline.features.daily_bonus.DailyChallengeMenuTutorial");
