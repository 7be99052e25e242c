/*
 * Stands in for real screens with a set of names and a text record of calls. Shows and hides
 * change the set first and are recorded only if it changed, and the dialog and field queries are
 * answered from the names alone.
 */
#include "app/states/recording_screen_flow.hpp"

#include <string_view>

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::app::states {

namespace {
std::string Suffix(bool animate) { return animate ? "" : " instant"; }
auto Log() { return foundation::logging::LogManager::GetLogger<RecordingScreenFlow>(); }
}  // namespace

bool RecordingScreenFlow::IsDialogShown() const {
    constexpr std::string_view kDialog = "Dialog";
    // The length test must come first, as the unsigned subtraction would wrap for a shorter name.
    // For "QuitDialog", 10 - 6 = 4, and the comparison covers the last six characters.
    for (const auto& name : _shown)
        if (name.size() >= kDialog.size() && name.compare(name.size() - kDialog.size(), kDialog.size(), kDialog) == 0)
            return true;
    return false;
}

bool RecordingScreenFlow::IsFieldCovered() const {
    const auto gameplay = content::ScreenKey::Of<content::screen_keys::GameplayUi>().Name();
    for (const auto& name : _shown)
        if (name != gameplay) return true;
    return false;
}

engine::tasks::Task<void> RecordingScreenFlow::ShowScreenAsync(ScreenKey key, bool animate) {
    const std::string screen(key.Name());
    // A repeated show inserts nothing, so it adds neither a call nor a log line.
    if (_shown.insert(screen).second) {
        calls.push_back("show " + screen + Suffix(animate));
        foundation::logging::LogInformation(Log(), "Screen shown: {0}", screen);
    }
    co_return;
}

engine::tasks::Task<void> RecordingScreenFlow::HideScreenAsync(ScreenKey key, bool animate) {
    const std::string screen(key.Name());
    if (_shown.erase(screen) > 0) {
        calls.push_back("hide " + screen + Suffix(animate));
        foundation::logging::LogInformation(Log(), "Screen hidden: {0}", screen);
    }
    co_return;
}

void RecordingScreenFlow::HideAllScreens(bool animate) {
    // Recorded even when nothing is shown, and without a separate hide entry per screen.
    calls.push_back("hide all" + Suffix(animate));
    _shown.clear();
}

}  // namespace tessaline::app::states
