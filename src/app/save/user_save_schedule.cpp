#include "app/save/user_save_schedule.hpp"

#include "app/save/user.hpp"

namespace tessaline::app::save {

UserSaveSchedule::UserSaveSchedule(std::shared_ptr<User> user, engine::loop::FrameLoop* loop) : _user(std::move(user)) {
    if (!_user || !loop) return;
    _attached = true;
    _user->SetWritesDeferred(true);
    _frameEnd =
        loop->AddPhaseHandler(engine::loop::Phase::DeferredDestruction, kFrameEndOrder, [this] { OnFrameEnd(); });
    _pause = loop->Notices().OnPause([this](bool paused) {
        if (paused) _user->Checkpoint();
    });
    _quit = loop->Notices().OnQuit([this] { _user->Checkpoint(); });
}

UserSaveSchedule::~UserSaveSchedule() { Dispose(); }

void UserSaveSchedule::OnFrameEnd() {
    if (_user->CheckpointDue())
        _user->Checkpoint();
    else
        _user->WritePending();
}

void UserSaveSchedule::Dispose() {
    if (!_attached) return;
    _attached = false;
    _frameEnd.Unsubscribe();
    _pause.Unsubscribe();
    _quit.Unsubscribe();
    _user->SetWritesDeferred(false);
    _user->Checkpoint();
}

}  // namespace tessaline::app::save
