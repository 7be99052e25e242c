#pragma once
// The base of a module's screen that is not built yet: a titled full-screen panel whose optional
// "Panel/closeButton" hides the screen (a dialog closes with Cancel). Each stand-in keeps the class name the
// game uses and names its screen key, so the screen table and the templates stay valid when the real screen
// replaces it. A stand-in covers the play field like every screen that does not say otherwise.
//
//   class EventScreen final : public screens::StandInScreen<foundation::ui_core::UIDialog> {
//   public:
//       using Key = app::content::screen_keys::EventScreen;
//   };
#include "foundation/ui_core/ui_dialog.hpp"
#include "foundation/ui_core/ui_screen.hpp"

namespace tessaline::screens {

void WireStandInClose(foundation::ui_core::UIScreen& screen);

template <class Base>
class StandInScreen : public Base {
protected:
    void Awake() override {
        Base::Awake();
        WireStandInClose(*this);
    }
};

// A stand-in popup: confirm and cancel only close it.
class StandInDialog : public StandInScreen<foundation::ui_core::UIDialog> {
protected:
    void OnConfirm() override {}
    void OnCancel() override {}
};

}  // namespace tessaline::screens
