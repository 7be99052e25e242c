#pragma once
// SdlEventSource: window-mode platform events. Polls SDL's queue in phase 1 and turns
//   SDL_QUIT, SDL_APP_TERMINATING                               -> quit notice
//   window focus gained / lost                                  -> focus(true / false)
//   window minimized or hidden; SDL_APP_WILLENTERBACKGROUND     -> pause(true)
//   window restored, maximized or shown; SDL_APP_DIDENTERFOREGROUND -> pause(false)
// Mouse and touch events go to the pointer sink; every other event (keys, text, window size) goes to the
// event sink. Needs SDL's video subsystem initialised by the caller. Main thread only.
#include <SDL.h>

#include <functional>

#include "engine/loop/frame_loop.hpp"

namespace tessaline::engine::loop {

class SdlEventSource final : public IPlatformEventSource {
public:
    using EventSink = std::function<void(const SDL_Event&)>;

    void SetPointerSink(EventSink sink) { pointerSink_ = std::move(sink); }
    void SetEventSink(EventSink sink) { eventSink_ = std::move(sink); }

    void Poll(ApplicationNotices& notices) override;
    // Handles one event as Poll does.
    void Handle(const SDL_Event& event, ApplicationNotices& notices);

    static bool IsPointerEvent(const SDL_Event& event) noexcept;

private:
    EventSink pointerSink_;
    EventSink eventSink_;
};

}  // namespace tessaline::engine::loop
