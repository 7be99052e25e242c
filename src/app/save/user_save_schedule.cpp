/*
 * Puts the User into deferred mode and hooks the frame end, pause and quit, all of which capture
 * this and so must be unsubscribed before the object goes. A frame end with nothing dirty and no
 * checkpoint due costs two checks; otherwise it writes and records the time taken.
 */
#include "app/save/user_save_schedule.hpp"

#include <chrono>

#include "app/save/user.hpp"
#include "engine/loop/frame_stats.hpp"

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
    if (!_user->IsDirty() && !_user->CheckpointDue()) return;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = engine::loop::FrameStats::ThreadCpuMilliseconds();
    bool wrote = true;
    // A due checkpoint replaces the plain write and is timed as a write; WritePending returning
    // false leaves both histograms untouched.
    if (_user->CheckpointDue())
        _user->Checkpoint();
    else
        wrote = _user->WritePending();
    if (!wrote) return;
    _writeCpuTimes.Add(engine::loop::FrameStats::ThreadCpuMilliseconds() - cpuStart);
    _writeTimes.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

void UserSaveSchedule::Dispose() {
    // A second call stops here, so the destructor does not checkpoint again after an explicit
    // Dispose.
    if (!_attached) return;
    _attached = false;
    _frameEnd.Unsubscribe();
    _pause.Unsubscribe();
    _quit.Unsubscribe();
    _user->SetWritesDeferred(false);
    _user->Checkpoint();
}

}  // namespace tessaline::app::save
