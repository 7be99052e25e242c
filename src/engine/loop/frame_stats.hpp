#pragma once
// Per-frame CPU time and wall time of the main thread, from the start of RunFrame to its end: what runs between
// frames (a driver's own work, such as the autoplay bot's search, or the sleep that holds a window's frame
// rate) is not counted. The slowest frames are kept with the wall time of each of their phases. The figures
// are kept in histograms: a run of any length keeps the same memory. Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/loop/duration_histogram.hpp"
#include "engine/loop/frame_loop.hpp"

namespace tessaline::engine::loop {

class FrameStats final : public IFrameObserver {
public:
    // How many of the slowest frames are kept.
    static constexpr std::size_t kSlowestKept = 10;
    // A frame above this CPU time, or this wall time, is counted as a hitch in the report.
    static constexpr double kHitchMilliseconds = 4.0;

    struct Frame {
        std::int64_t number = 0;                              // the loop's frame count
        double milliseconds = 0;                              // CPU time
        double wallMilliseconds = 0;                          // wall time
        std::int64_t startNs = 0;                             // steady (monotonic) clock at the frame's start
        std::array<double, kPhaseCount> phaseMilliseconds{};  // wall time per phase, in phase order
    };

    FrameStats() = default;
    ~FrameStats() override { Detach(); }
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    // Starts measuring (as the loop's frame observer): frames run by anyone on `loop` (plain runs and
    // drivers alike) are counted until Detach or destruction. The loop must outlive the attachment.
    void Attach(FrameLoop& loop);
    void Detach();

    std::size_t FrameCount() const { return cpu_.Count(); }
    // Nearest-rank percentile (0 < p <= 100) of the frames' CPU times in milliseconds, within 1 %; 0 with no
    // frames.
    double PercentileMilliseconds(double p) const { return cpu_.PercentileMilliseconds(p); }
    // The same of their wall times.
    double WallPercentileMilliseconds(double p) const { return wall_.PercentileMilliseconds(p); }
    // Frames above kHitchMilliseconds of CPU time, and of wall time.
    std::size_t FramesOverCpu() const { return overCpu_; }
    std::size_t FramesOverWall() const { return overWall_; }
    // The slowest frames by CPU time, slowest first (at most kSlowestKept); the same by wall time.
    const std::vector<Frame>& SlowestFrames() const { return slowest_; }
    const std::vector<Frame>& SlowestWallFrames() const { return slowestWall_; }

    // The figures as printed by --stats: a line of frame count, p50, p99 and peak memory, a line of the wall
    // times, the counts of frames over kHitchMilliseconds, the marked kinds, then one line per slowest frame
    // with its phases, by CPU time and then by wall time (those over kHitchMilliseconds).
    std::string Report() const;

    // CPU time the calling thread has used so far, in milliseconds.
    static double ThreadCpuMilliseconds();
    // The process's peak resident memory in bytes (0 when the system does not tell).
    static std::uint64_t PeakResidentBytes();

    // Tags the frame now running (or, between frames, the next one) as one of a kind, e.g. "level start": the
    // report gives each kind's count, p50 and slowest frame (CPU time). A frame is counted once per kind.
    void MarkFrame(const std::string& kind);

    void OnFrameBegin() override;
    void OnPhaseEnd(Phase phase) override;
    void OnFrameEnd() override;

private:
    FrameLoop* loop_ = nullptr;
    double frameStartCpu_ = 0;
    std::int64_t phaseStartNs_ = 0;
    Frame current_;
    DurationHistogram cpu_;
    DurationHistogram wall_;
    std::size_t overCpu_ = 0;
    std::size_t overWall_ = 0;
    std::vector<Frame> slowest_;
    std::vector<Frame> slowestWall_;
    std::vector<std::string> currentMarks_;                          // kinds of the frame now running
    std::vector<std::pair<std::string, DurationHistogram>> marked_;  // per kind, the CPU times of its frames
};

// Nearest-rank percentile of `values` (any order): the smallest value with at least p percent of the values
// at or below it. 0 for no values; p is clamped to (0, 100].
double NearestRankPercentile(std::vector<double> values, double p);

}  // namespace tessaline::engine::loop
