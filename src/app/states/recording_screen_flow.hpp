#pragma once
// Least screen flow until the screen service adapts to IScreenFlow: keeps the set of shown classes, logs every
// show and hide, and keeps the list of calls ("show MainMenuScreen", "hide WinScreen instant", "hide all",
// "first MainMenuScreen") for tests. Shows and hides complete at once.
#include <set>
#include <string>
#include <vector>

#include "app/states/i_screen_flow.hpp"

namespace tessaline::app::states {

class RecordingScreenFlow : public IScreenFlow {
public:
    engine::tasks::Task<void> ShowScreenAsync(const std::string& screen, bool animate = true) override;
    engine::tasks::Task<void> HideScreenAsync(const std::string& screen, bool animate = true) override;
    void HideAllScreens(bool animate = true) override;
    bool IsScreenShown(const std::string& screen) const override { return _shown.count(screen) > 0; }
    void SetAsFirstSibling(const std::string& screen) override { calls.push_back("first " + screen); }

    const std::set<std::string>& Shown() const { return _shown; }
    std::vector<std::string> calls;

private:
    std::set<std::string> _shown;
};

}  // namespace tessaline::app::states
