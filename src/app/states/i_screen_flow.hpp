#pragma once
// What the application states and the start-up service ask of the screen service, by screen class name
// ("MainMenuScreen", "LoadingScreen", ...): show, hide, hide all, whether a class is shown, and moving a shown
// screen beneath the others of its layer. One shown screen per class. Main thread only.
#include <string>

#include "engine/tasks/task.hpp"

namespace tessaline::app::states {

class IScreenFlow {
public:
    virtual ~IScreenFlow() = default;
    // Completes when the screen is shown (a shown class completes at once).
    virtual engine::tasks::Task<void> ShowScreenAsync(const std::string& screen, bool animate = true) = 0;
    virtual engine::tasks::Task<void> HideScreenAsync(const std::string& screen, bool animate = true) = 0;
    virtual void HideAllScreens(bool animate = true) = 0;
    virtual bool IsScreenShown(const std::string& screen) const = 0;
    virtual void SetAsFirstSibling(const std::string& screen) = 0;

    // Started without waiting; an error goes to the unobserved-error handler.
    void ShowScreen(const std::string& screen, bool animate = true) { ShowScreenAsync(screen, animate).Forget(); }
    void HideScreen(const std::string& screen, bool animate = true) { HideScreenAsync(screen, animate).Forget(); }
};

}  // namespace tessaline::app::states
