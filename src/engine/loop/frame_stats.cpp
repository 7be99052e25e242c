/*
 * Measures each frame through the loop's observer calls: OnFrameBegin takes the starting readings,
 * OnPhaseEnd splits the wall time, and OnFrameEnd files the result into the histograms, the hitch
 * counts, the marked kinds and the two slowest lists. CPU time is read once at each end of the
 * frame, while the phases use the cheaper steady clock. Attach starts from empty figures, and
 * Detach leaves them in place so that Report still works afterwards.
 */
#include "engine/loop/frame_stats.hpp"

#include <fmt/format.h>
#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace tessaline::engine::loop {

namespace {
// Phases are split by the steady clock: a thread CPU reading is a system call, too dear to take nine times a frame.
std::int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

void FrameStats::Attach(FrameLoop& loop) {
    Detach();
    cpu_.Clear();
    wall_.Clear();
    overCpu_ = overWall_ = 0;
    slowest_.clear();
    slowestWall_.clear();
    currentMarks_.clear();
    marked_.clear();
    loop_ = &loop;
    loop.SetFrameObserver(this);
}

void FrameStats::Detach() {
    // Clears the loop's observer only if it is still this object; another observer may have been
    // set since, and must not be removed.
    if (loop_ && loop_->FrameObserver() == this) loop_->SetFrameObserver(nullptr);
    loop_ = nullptr;
}

// The mark waits in currentMarks_ until the next OnFrameEnd, which is why a call between frames
// counts for the frame that follows. Repeats of a kind are dropped here, so one frame adds one
// sample to it.
void FrameStats::MarkFrame(const std::string& kind) {
    if (std::find(currentMarks_.begin(), currentMarks_.end(), kind) == currentMarks_.end())
        currentMarks_.push_back(kind);
}

void FrameStats::OnFrameBegin() {
    current_ = Frame{};
    frameStartCpu_ = ThreadCpuMilliseconds();
    phaseStartNs_ = SteadyNs();
    current_.startNs = phaseStartNs_;
}

// A phase lasts from the previous phase's end, or from the frame's start for the first one.
// PlatformEvents therefore also carries the time advance and the scheduler's BeginFrame, and Tasks
// includes the scheduler's own task phase. Readings of 5000000 and 7500000 ns add 2.5 ms.
void FrameStats::OnPhaseEnd(Phase phase) {
    const std::int64_t now = SteadyNs();
    current_.phaseMilliseconds[static_cast<std::size_t>(phase)] += static_cast<double>(now - phaseStartNs_) / 1e6;
    phaseStartNs_ = now;
}

void FrameStats::OnFrameEnd() {
    current_.milliseconds = ThreadCpuMilliseconds() - frameStartCpu_;
    current_.wallMilliseconds = static_cast<double>(SteadyNs() - current_.startNs) / 1e6;
    // With no loop attached, frames are numbered from the histogram; the + 1 is needed because
    // this frame is added to it just below.
    current_.number = loop_ ? loop_->GetTime().frameCount() : static_cast<std::int64_t>(cpu_.Count() + 1);
    cpu_.Add(current_.milliseconds);
    wall_.Add(current_.wallMilliseconds);
    // The limit is exclusive: a frame of exactly 4 ms is not counted.
    if (current_.milliseconds > kHitchMilliseconds) ++overCpu_;
    if (current_.wallMilliseconds > kHitchMilliseconds) ++overWall_;
    for (const auto& kind : currentMarks_) {
        auto it = std::find_if(marked_.begin(), marked_.end(), [&](const auto& m) { return m.first == kind; });
        // New kinds are appended, so the report lists them in the order they were first recorded.
        if (it == marked_.end()) it = marked_.insert(marked_.end(), {kind, {}});
        it->second.Add(current_.milliseconds);
    }
    currentMarks_.clear();
    // Keeps a list sorted from slowest to fastest by the chosen field. upper_bound uses a reversed
    // comparison and finds the first entry that is strictly faster, so a tie goes behind the older
    // frame: 7 put into 9, 7, 5 lands just before the 5. A full list turns away a frame that does
    // not beat its last entry.
    auto keep = [this](std::vector<Frame>& list, double Frame::*by) {
        if (list.size() >= kSlowestKept && !(current_.*by > list.back().*by)) return;
        auto at = std::upper_bound(list.begin(), list.end(), current_.*by,
                                   [by](double ms, const Frame& f) { return ms > f.*by; });
        list.insert(at, current_);
        if (list.size() > kSlowestKept) list.pop_back();
    };
    keep(slowest_, &Frame::milliseconds);
    keep(slowestWall_, &Frame::wallMilliseconds);
}

std::string FrameStats::Report() const {
    std::string out =
        fmt::format("Frames: {}, CPU time per frame p50 {:.3f} ms, p99 {:.3f} ms; peak memory {:.1f} MB\n",
                    FrameCount(), PercentileMilliseconds(50), PercentileMilliseconds(99),
                    static_cast<double>(PeakResidentBytes()) / (1024.0 * 1024.0));
#if defined(__GLIBC__)
    const struct mallinfo2 heap = mallinfo2();
    // Large blocks that the allocator maps directly are not part of uordblks, so hblkhd is added
    // to get the memory in use.
    out += fmt::format("Heap at the end: {:.1f} MB in use, {:.1f} MB free in the process\n",
                       static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0),
                       static_cast<double>(heap.fordblks) / (1024.0 * 1024.0));
#endif
    out += fmt::format("Wall time per frame p50 {:.3f} ms, p99 {:.3f} ms, slowest {:.3f} ms\n",
                       WallPercentileMilliseconds(50), WallPercentileMilliseconds(99), wall_.MaxMilliseconds());
    out += fmt::format("Frames over {:.0f} ms: {}\n", kHitchMilliseconds, overCpu_);
    out += fmt::format("Frames over {:.0f} ms of wall time: {}\n", kHitchMilliseconds, overWall_);
    for (const auto& [kind, ms] : marked_)
        out += fmt::format("Frames marked {}: {}, CPU time p50 {:.3f} ms, slowest {:.3f} ms\n", kind, ms.Count(),
                           ms.PercentileMilliseconds(50), ms.MaxMilliseconds());
    auto line = [&out](const char* what, const Frame& f) {
        // The start on the monotonic clock lets a profile recorded with that clock be cut to the frame.
        out += fmt::format("{} {} (from {:.6f} s): {:.3f} ms CPU, {:.3f} ms wall; phases (wall ms):", what, f.number,
                           static_cast<double>(f.startNs) / 1e9, f.milliseconds, f.wallMilliseconds);
        for (int p = 0; p < kPhaseCount; ++p)
            out += fmt::format(" {} {:.3f}", PhaseName(static_cast<Phase>(p)),
                               f.phaseMilliseconds[static_cast<std::size_t>(p)]);
        out += '\n';
    };
    for (const Frame& f : slowest_) line("Slow frame", f);
    // The list holds the slowest frames however fast they were, so those within the limit are
    // skipped here. A frame may be printed in both groups.
    for (const Frame& f : slowestWall_)
        if (f.wallMilliseconds > kHitchMilliseconds) line("Slow wall-time frame", f);
    return out;
}

// Counts only time the calling thread spent running, so sleeping or waiting adds nothing. 2 s and
// 500000 ns give 2000.5 ms; a failed read gives 0.
double FrameStats::ThreadCpuMilliseconds() {
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) return 0;
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::uint64_t FrameStats::PeakResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024u;  // kilobytes on Linux
}

// The vector is taken by value because nth_element reorders it. For 10 values, p = 50 gives rank
// 5, the fifth smallest, at index 4; p = 99 gives ceil(9.9) = 10, the largest. p = 0 gives rank 0,
// which the clamp raises to 1 so that the index cannot wrap below zero.
double NearestRankPercentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    p = std::clamp(p, 0.0, 100.0);
    const auto n = values.size();
    auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(n)));
    rank = std::clamp<std::size_t>(rank, 1, n);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank - 1), values.end());
    return values[rank - 1];
}

}  // namespace tessaline::engine::loop
