#pragma once
// LoadingScreen: shown by start-up while the game starts. Once its hide has begun it lets taps through to the
// screen beneath, so the main menu takes them as soon as the loading screen is faded out.
#include "app/content/screen_keys.hpp"
#include "foundation/ui_core/ui_screen.hpp"

namespace tessaline::screens {

class LoadingScreen final : public foundation::ui_core::UIScreen {
public:
    using Key = app::content::screen_keys::LoadingScreen;

protected:
    void Update() override;
};

}  // namespace tessaline::screens
