#pragma once
// Per-frame CPU time of the main thread, measured from the end of one frame to the end of the next (the
// first frame from Attach). Thread CPU time, so the sleep that holds a window's frame rate does not count.
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/loop/frame_loop.hpp"

namespace tessaline::engine::loop {

class FrameStats {
public:
    // Starts measuring; frames run by anyone on `loop` (plain runs and drivers alike) are counted until
    // Detach or destruction. The loop must outlive the attachment.
    void Attach(FrameLoop& loop);
    void Detach() { handle_ = {}; }

    const std::vector<double>& FrameMilliseconds() const { return frames_; }
    std::size_t FrameCount() const { return frames_.size(); }
    // Nearest-rank percentile (0 < p <= 100) of the frame times in milliseconds; 0 with no frames.
    double PercentileMilliseconds(double p) const;

    // CPU time the calling thread has used so far, in milliseconds.
    static double ThreadCpuMilliseconds();
    // The process's peak resident memory in bytes (0 when the system does not tell).
    static std::uint64_t PeakResidentBytes();

private:
    PhaseHandle handle_;
    double last_ = 0;
    std::vector<double> frames_;
};

// Nearest-rank percentile of `values` (any order): the smallest value with at least p percent of the values
// at or below it. 0 for no values; p is clamped to (0, 100].
double NearestRankPercentile(std::vector<double> values, double p);

}  // namespace tessaline::engine::loop
