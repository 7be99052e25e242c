#pragma once
// The hint shop until it is built (screens/stand_in_screen.hpp).
#include "app/content/screen_keys.hpp"
#include "engine/core/type_name.hpp"
#include "screens/stand_in_screen.hpp"

namespace tessaline::services::ads {

class HintShopDialog final : public screens::StandInDialog {
public:
    using Key = app::content::screen_keys::HintShopDialog;
};

}  // namespace tessaline::services::ads

TESSALINE_TYPE_NAME(tessaline::services::ads::HintShopDialog, "tessaline.services.ads.HintShopDialog");
