#pragma once
// The live events' and the collections' screens until they are built (screens/stand_in_screen.hpp).
#include "app/content/screen_keys.hpp"
#include "engine/core/type_name.hpp"
#include "screens/stand_in_screen.hpp"

namespace tessaline::features::events {

// Stands on StandInScreen over UIScreen, while the next three classes stand on StandInDialog;
// apart from the key, the base is all that sets these classes apart.
class TutorialEventScreen final : public screens::StandInScreen<foundation::ui_core::UIScreen> {
public:
    using Key = app::content::screen_keys::TutorialEventScreen;
};

class EventScreen final : public screens::StandInDialog {
public:
    using Key = app::content::screen_keys::EventScreen;
};

class EventStartScreen final : public screens::StandInDialog {
public:
    using Key = app::content::screen_keys::EventStartScreen;
};

class EventFinishedScreen final : public screens::StandInDialog {
public:
    using Key = app::content::screen_keys::EventFinishedScreen;
};

class RewardScreen final : public screens::StandInScreen<foundation::ui_core::UIScreen> {
public:
    using Key = app::content::screen_keys::RewardScreen;
};

class CollectionsScreen final : public screens::StandInScreen<foundation::ui_core::UIScreen> {
public:
    using Key = app::content::screen_keys::CollectionsScreen;
};

class CollectionImageScreen final : public screens::StandInScreen<foundation::ui_core::UIScreen> {
public:
    using Key = app::content::screen_keys::CollectionImageScreen;
};

}  // namespace tessaline::features::events

// These lines stay outside the namespace and spell the full name twice, the second time with dots.
// The string is written by hand, so renaming or moving a class means changing both halves.
TESSALINE_TYPE_NAME(tessaline::features::events::TutorialEventScreen, "tessaline.features.events.TutorialEventScreen");
TESSALINE_TYPE_NAME(tessaline::features::events::EventScreen, "tessaline.features.events.EventScreen");
TESSALINE_TYPE_NAME(tessaline::features::events::EventStartScreen, "tessaline.features.events.EventStartScreen");
TESSALINE_TYPE_NAME(tessaline::features::events::EventFinishedScreen, "tessaline.features.events.EventFinishedScreen");
TESSALINE_TYPE_NAME(tessaline::features::events::RewardScreen, "tessaline.features.events.RewardScreen");
TESSALINE_TYPE_NAME(tessaline::features::events::CollectionsScreen, "tessaline.features.events.CollectionsScreen");
TESSALINE_TYPE_NAME(tessaline::features::events::CollectionImageScreen,
                    "tessaline.features.events.CollectionImageScreen");
