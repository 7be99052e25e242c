#pragma once
// Per-frame CPU time of the main thread, from the start of RunFrame to its end: what runs between frames (a
// driver's own work, such as the autoplay bot's search, or the sleep that holds a window's frame rate) is
// not counted. The slowest frames are kept with the wall time of each of their phases. Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/loop/frame_loop.hpp"

namespace tessaline::engine::loop {

class FrameStats final : public IFrameObserver {
public:
    // How many of the slowest frames are kept.
    static constexpr std::size_t kSlowestKept = 10;
    // A frame above this CPU time is counted as a hitch in the report.
    static constexpr double kHitchMilliseconds = 4.0;

    struct Frame {
        std::int64_t number = 0;                              // the loop's frame count
        double milliseconds = 0;                              // CPU time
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

    const std::vector<double>& FrameMilliseconds() const { return frames_; }
    std::size_t FrameCount() const { return frames_.size(); }
    // Nearest-rank percentile (0 < p <= 100) of the frame times in milliseconds; 0 with no frames.
    double PercentileMilliseconds(double p) const;
    // The slowest frames, slowest first (at most kSlowestKept).
    const std::vector<Frame>& SlowestFrames() const { return slowest_; }

    // The figures as printed by --stats: a line of frame count, p50, p99 and peak memory, the count of frames
    // over kHitchMilliseconds, then one line per slowest frame with its phases.
    std::string Report() const;

    // CPU time the calling thread has used so far, in milliseconds.
    static double ThreadCpuMilliseconds();
    // The process's peak resident memory in bytes (0 when the system does not tell).
    static std::uint64_t PeakResidentBytes();

    // Tags the frame now running (or, between frames, the next one) as one of a kind, e.g. "level start": the
    // report gives each kind's count, p50 and slowest frame. A frame is counted once per kind.
    void MarkFrame(const std::string& kind);

    void OnFrameBegin() override;
    void OnPhaseEnd(Phase phase) override;
    void OnFrameEnd() override;

private:
    FrameLoop* loop_ = nullptr;
    double frameStartCpu_ = 0;
    std::int64_t phaseStartNs_ = 0;
    Frame current_;
    std::vector<double> frames_;
    std::vector<Frame> slowest_;
    std::vector<std::string> currentMarks_;                            // kinds of the frame now running
    std::vector<std::pair<std::string, std::vector<double>>> marked_;  // per kind, the CPU times of its frames
};

// Nearest-rank percentile of `values` (any order): the smallest value with at least p percent of the values
// at or below it. 0 for no values; p is clamped to (0, 100].
double NearestRankPercentile(std::vector<double> values, double p);

}  // namespace tessaline::engine::loop
