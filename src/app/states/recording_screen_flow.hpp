#pragma once
// Least screen flow for contexts without the screen service: keeps the set of shown screens, logs every show
// and hide, and keeps the list of calls ("show MainMenuScreen", "hide WinScreen instant", "hide all",
// "first MainMenuScreen") for tests. Shows and hides complete at once.
#include <set>
#include <string>
#include <vector>

#include "app/states/i_screen_flow.hpp"

namespace tessaline::app::states {

class RecordingScreenFlow : public IScreenFlow {
public:
    using IScreenFlow::HideScreenAsync;
    using IScreenFlow::IsScreenShown;
    using IScreenFlow::SetAsFirstSibling;
    using IScreenFlow::ShowScreenAsync;

    engine::tasks::Task<void> ShowScreenAsync(ScreenKey screen, bool animate = true) override;
    engine::tasks::Task<void> HideScreenAsync(ScreenKey screen, bool animate = true) override;
    void HideAllScreens(bool animate = true) override;
    bool IsScreenShown(ScreenKey screen) const override { return _shown.count(std::string(screen.Name())) > 0; }
    // Without screen classes a dialog is known by its key's name: one that ends in "Dialog".
    bool IsDialogShown() const override;
    // Without screen classes no screen can say it leaves the field open: every shown screen but the gameplay
    // screen covers it.
    bool IsFieldCovered() const override;
    void SetAsFirstSibling(ScreenKey screen) override { calls.push_back("first " + std::string(screen.Name())); }
    void SetSiblingIndex(ScreenKey screen, int index) override {
        calls.push_back("sibling " + std::string(screen.Name()) + " " + std::to_string(index));
    }

    // The names of the shown screens.
    const std::set<std::string>& Shown() const { return _shown; }
    std::vector<std::string> calls;

private:
    std::set<std::string> _shown;
};

}  // namespace tessaline::app::states
