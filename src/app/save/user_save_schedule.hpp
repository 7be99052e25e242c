#pragma once
// Writes the player document at most once a frame: while attached to a frame loop, the User's saves only mark
// it changed, and the last handler of the frame (deferred destruction, after every other handler) writes it
// as one committed transaction (the store's writer commits it, and runs the checkpoints). A won level asks for a
// checkpoint at that frame end; a pause, the quit notice and Dispose write what is pending and checkpoint.
// Without a loop it does nothing and saves write at once. Main thread only.
#include <limits>
#include <memory>

#include "app/save/user_fwd.hpp"
#include "engine/di/disposable.hpp"
#include "engine/loop/duration_histogram.hpp"
#include "engine/loop/frame_loop.hpp"

namespace tessaline::app::save {

class UserSaveSchedule : public engine::di::IDisposable {
public:
    // Runs after every other handler of the frame's last phase.
    static constexpr int kFrameEndOrder = std::numeric_limits<int>::max();

    UserSaveSchedule(std::shared_ptr<User> user, engine::loop::FrameLoop* loop);
    ~UserSaveSchedule() override;
    UserSaveSchedule(const UserSaveSchedule&) = delete;
    UserSaveSchedule& operator=(const UserSaveSchedule&) = delete;

    // Writes what is pending, checkpoints and detaches: later saves write at once.
    void Dispose() override;
    bool Attached() const { return _attached; }
    // Wall time, and the main thread's CPU time, of the frame ends that wrote the document: the main thread's
    // share of a save.
    const engine::loop::DurationHistogram& WriteTimes() const { return _writeTimes; }
    const engine::loop::DurationHistogram& WriteCpuTimes() const { return _writeCpuTimes; }

private:
    void OnFrameEnd();

    std::shared_ptr<User> _user;
    bool _attached = false;
    engine::loop::PhaseHandle _frameEnd;
    engine::signals::Subscription _pause;
    engine::signals::Subscription _quit;
    engine::loop::DurationHistogram _writeTimes;
    engine::loop::DurationHistogram _writeCpuTimes;
};

}  // namespace tessaline::app::save
