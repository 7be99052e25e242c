#include "app/states/recording_screen_flow.hpp"

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::app::states {

namespace {
std::string Suffix(bool animate) { return animate ? "" : " instant"; }
auto Log() { return foundation::logging::LogManager::GetLogger<RecordingScreenFlow>(); }
}  // namespace

engine::tasks::Task<void> RecordingScreenFlow::ShowScreenAsync(ScreenKey key, bool animate) {
    const std::string screen(key.Name());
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
    calls.push_back("hide all" + Suffix(animate));
    _shown.clear();
}

}  // namespace tessaline::app::states
