#pragma once
// The running game headless with the real screen service, for the menu and result screens: a returning
// player (or the given save), helpers to find shown objects by path and to tap buttons the way a pointer does
// (only an active, interactable button takes the tap).
#include <gtest/gtest.h>

#include <string>

#include "app/save/user.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "engine/scene/scene.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/core/levels/level_loader.hpp"
#include "services/ads/placeholder_ads.hpp"
#include "support/analytics/analytics_recorder.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::screens::testing {

namespace keys = app::content::screen_keys;
using services::ads::PlaceholderAds;

class MenuFlow {
public:
    // The save as stored under "user"; empty for a first launch.
    explicit MenuFlow(const std::string& userDocument = R"({"tutorial_finished": true, "current_level_index": 3})");
    ~MenuFlow();

    mutable tessaline::testing::AppContextFixture app;

    // Runs after the context is built and before it starts, and again after each restart's build (fakes are
    // bound there by interface).
    std::function<void(engine::di::Container&)> beforeStart;

    // Starts the game and runs until the main menu is shown (false when it never is).
    bool StartToMenu();
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 900) {
        return app.Driver().RunUntil(pred, maxFrames);
    }
    void RunFor(int ms) { app.Driver().RunFor(ms); }

    // "MainMenuScreen/Panel/playButton": an object under a shown screen's object (first by that name).
    engine::scene::SceneObject* Find(const std::string& path) const;
    bool Visible(const std::string& path) const;
    std::string TextOf(const std::string& path) const;
    // Taps the button at path; false (and nothing happens) when it is missing, hidden or not interactable.
    bool Tap(const std::string& path);

    bool Shown(app::content::ScreenKey screen) const { return Flow().IsScreenShown(screen); }
    template <class TKey>
    bool Shown() const {
        return Flow().IsScreenShown<TKey>();
    }
    template <class TState>
    bool IsCurrent() {
        return Machine().IsCurrent<TState>();
    }
    // Taps play on the main menu and waits for the level to be loaded; the start's reports and ad requests
    // are cleared.
    bool EnterLevel();
    void Fire(const auto& signal) { Bus().Fire(signal); }
    template <class T>
    void Fire() {
        Bus().Fire<T>();
    }

    app::states::AppStateMachine& Machine() { return *app.Container().Resolve<app::states::AppStateMachine>(); }
    app::states::IScreenFlow& Flow() const { return *_flow; }
    engine::signals::SignalBus& Bus() { return *app.Container().Resolve<engine::signals::SignalBus>(); }
    app::save::User& User() { return *app.Container().Resolve<app::save::User>(); }
    levels::ILevelLoader& Loader() { return *app.Container().Resolve<levels::ILevelLoader>(); }
    PlaceholderAds& Ads() { return *app.Container().Resolve<PlaceholderAds>(); }
    // The events routed since the context was built (a restart starts a new record).
    tessaline::testing::AnalyticsRecorder& Analytics() {
        if (!_analytics) RecordAnalytics();
        return *_analytics;
    }
    // Starts a new record on the built context.
    void RecordAnalytics() { _analytics = std::make_unique<tessaline::testing::AnalyticsRecorder>(app.Container()); }
    int Reports(const std::string& name) { return Analytics().Count(name); }
    // Writes the current frame (debugging aid).
    void Screenshot(const std::string& path) { app.Presentation()->SaveScreenshot(path); }

private:
    std::shared_ptr<app::states::IScreenFlow> _flow;
    std::unique_ptr<tessaline::testing::AnalyticsRecorder> _analytics;
};

}  // namespace tessaline::screens::testing
