#pragma once
#include <functional>

#include "engine/signals/event.hpp"

namespace tessaline::app::bootstrap {

// Whether start-up went on without waiting for the background steps. Switches at most once per launch.
class BackgroundLoadingProvider {
public:
    bool IsBackgroundLoading() const { return _isBackgroundLoading; }
    engine::signals::Event<>& StateSwitchedToBackground() { return _stateSwitchedToBackground; }

    void SwitchStateToBackground() {
        if (_isBackgroundLoading) return;
        _isBackgroundLoading = true;
        _stateSwitchedToBackground.Invoke();
    }

private:
    bool _isBackgroundLoading = false;
    engine::signals::Event<> _stateSwitchedToBackground;
};

}  // namespace tessaline::app::bootstrap
