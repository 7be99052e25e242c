/*
 * Drains SDL's queue once per Poll and sends each event one way: to the notices, the pointer sink
 * or the event sink. Events that become a notice stop there and reach neither sink. An event whose
 * sink is not set is dropped.
 */
#include "engine/loop/sdl_event_source.hpp"

namespace tessaline::engine::loop {

void SdlEventSource::Poll(ApplicationNotices& notices) {
    // Loops until the queue is empty, so events that arrive or are pushed while others are being
    // handled are taken in the same frame.
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Handle(event, notices);
}

bool SdlEventSource::IsPointerEvent(const SDL_Event& event) noexcept {
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return true;
        default:
            return false;
    }
}

void SdlEventSource::Handle(const SDL_Event& event, ApplicationNotices& notices) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            notices.RaiseQuit();
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            notices.RaisePause(true);
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            notices.RaisePause(false);
            return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    notices.RaiseFocus(true);
                    return;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    notices.RaiseFocus(false);
                    return;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    notices.RaisePause(true);
                    return;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    notices.RaisePause(false);
                    return;
                default:
                    // Other window events, such as a resize, leave both switches and reach the
                    // event sink at the end.
                    break;
            }
            break;
        default:
            if (IsPointerEvent(event)) {
                // Returns even without a pointer sink, so pointer events never fall through to the
                // event sink.
                if (pointerSink_) pointerSink_(event);
                return;
            }
            break;
    }
    if (eventSink_) eventSink_(event);
}

}  // namespace tessaline::engine::loop
