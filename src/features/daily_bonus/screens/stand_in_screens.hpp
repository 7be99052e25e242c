#pragma once
// The daily challenge's and the bonus levels' screens until they are built (screens/stand_in_screen.hpp).
#include "app/content/screen_keys.hpp"
#include "engine/core/type_name.hpp"
#include "screens/stand_in_screen.hpp"

namespace tessaline::features::daily_bonus {

// A dialog, so it takes the dialog base; the other two wrap UIScreen.
class BonusLevelAnnouncementPopUp final : public screens::StandInDialog {
public:
    using Key = app::content::screen_keys::BonusLevelAnnouncementPopUp;
};

class BonusLevelWinScreen final : public screens::StandInScreen<foundation::ui_core::UIScreen> {
public:
    using Key = app::content::screen_keys::BonusLevelWinScreen;
};

class BonusLevelSkipScreen final : public screens::StandInScreen<foundation::ui_core::UIScreen> {
public:
    using Key = app::content::screen_keys::BonusLevelSkipScreen;
};

}  // namespace tessaline::features::daily_bonus

// Stands outside the namespace, hence the fully qualified type names.
TESSALINE_TYPE_NAME(tessaline::features::daily_bonus::BonusLevelAnnouncementPopUp,
                    "tessaline.features.daily_bonus.BonusLevelAnnouncementPopUp");
TESSALINE_TYPE_NAME(tessaline::features::daily_bonus::BonusLevelWinScreen,
                    "tessaline.features.daily_bonus.BonusLevelWinScreen");
TESSALINE_TYPE_NAME(tessaline::features::daily_bonus::BonusLevelSkipScreen,
                    "tessaline.features.daily_bonus.BonusLevelSkipScreen");
