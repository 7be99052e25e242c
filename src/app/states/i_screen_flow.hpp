#pragma once
// What the application states, the start-up service and the gameplay layers ask of the screen service, by
// screen key (app/content/screen_keys.hpp): show, hide, hide all, whether a screen is shown, whether any
// dialog (popup) is shown or any screen covers the play field, and moving a shown screen beneath the others of
// its layer. One shown screen per key. Main thread only.
//
//   screens.ShowScreen<screen_keys::GameplayUi>(true);
//   co_await screens.HideScreenAsync<screen_keys::LoadingScreen>();
#include "app/content/screen_keys.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::states {

class IScreenFlow {
public:
    using ScreenKey = content::ScreenKey;

    virtual ~IScreenFlow() = default;
    // Completes when the screen is shown (a shown screen completes at once).
    virtual engine::tasks::Task<void> ShowScreenAsync(ScreenKey screen, bool animate = true) = 0;
    virtual engine::tasks::Task<void> HideScreenAsync(ScreenKey screen, bool animate = true) = 0;
    virtual void HideAllScreens(bool animate = true) = 0;
    virtual bool IsScreenShown(ScreenKey screen) const = 0;
    // True while any shown screen is a dialog (a popup over the others).
    virtual bool IsDialogShown() const = 0;
    // True while a shown screen covers the play field (a dialog, or a screen whose class does not say that it
    // leaves the field open: foundation::ui_core::UIScreen::CoversGameView); the field then takes no input.
    virtual bool IsFieldCovered() const = 0;
    virtual void SetAsFirstSibling(ScreenKey screen) = 0;
    // Moves a shown screen to that position among the screens of its layer (clamped to their count).
    virtual void SetSiblingIndex(ScreenKey screen, int index) = 0;

    // Started without waiting; an error goes to the unobserved-error handler.
    void ShowScreen(ScreenKey screen, bool animate = true) { ShowScreenAsync(screen, animate).Forget(); }
    void HideScreen(ScreenKey screen, bool animate = true) { HideScreenAsync(screen, animate).Forget(); }

    // The same by key type (or by a screen class that names its key).
    template <class TKey>
    engine::tasks::Task<void> ShowScreenAsync(bool animate = true) {
        return ShowScreenAsync(ScreenKey::Of<TKey>(), animate);
    }
    template <class TKey>
    engine::tasks::Task<void> HideScreenAsync(bool animate = true) {
        return HideScreenAsync(ScreenKey::Of<TKey>(), animate);
    }
    template <class TKey>
    bool IsScreenShown() const {
        return IsScreenShown(ScreenKey::Of<TKey>());
    }
    template <class TKey>
    void SetAsFirstSibling() {
        SetAsFirstSibling(ScreenKey::Of<TKey>());
    }
    template <class TKey>
    void ShowScreen(bool animate = true) {
        ShowScreen(ScreenKey::Of<TKey>(), animate);
    }
    template <class TKey>
    void HideScreen(bool animate = true) {
        HideScreen(ScreenKey::Of<TKey>(), animate);
    }
};

}  // namespace tessaline::app::states
