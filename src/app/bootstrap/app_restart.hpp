#pragma once
// The in-process restart: the game starts afresh as if it had been launched again. Restart() only records
// the request; whoever runs the frames (the executable's run, the test harness) takes it at the end of the
// frame: it ends the pending waits, disposes the application context and the scene, and builds both anew
// over the same key-value store, so every in-memory cache goes with the old context. Main thread only.
namespace tessaline::app::bootstrap {

class IAppRestart {
public:
    virtual ~IAppRestart() = default;
    virtual void Restart() = 0;
    virtual bool IsRestartRequested() const = 0;
};

// The request holder the runner makes and keeps across runs.
class AppRestart final : public IAppRestart {
public:
    void Restart() override { requested_ = true; }
    bool IsRestartRequested() const override { return requested_; }
    // Called by the runner when it has taken the request.
    void Clear() { requested_ = false; }

private:
    bool requested_ = false;
};

}  // namespace tessaline::app::bootstrap
