#include "engine/loop/frame_stats.hpp"

#include <fmt/format.h>
#include <sys/resource.h>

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
    frames_.clear();
    slowest_.clear();
    currentMarks_.clear();
    marked_.clear();
    loop_ = &loop;
    loop.SetFrameObserver(this);
}

void FrameStats::Detach() {
    if (loop_ && loop_->FrameObserver() == this) loop_->SetFrameObserver(nullptr);
    loop_ = nullptr;
}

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

void FrameStats::OnPhaseEnd(Phase phase) {
    const std::int64_t now = SteadyNs();
    current_.phaseMilliseconds[static_cast<std::size_t>(phase)] += static_cast<double>(now - phaseStartNs_) / 1e6;
    phaseStartNs_ = now;
}

void FrameStats::OnFrameEnd() {
    current_.milliseconds = ThreadCpuMilliseconds() - frameStartCpu_;
    current_.number = loop_ ? loop_->GetTime().frameCount() : static_cast<std::int64_t>(frames_.size() + 1);
    frames_.push_back(current_.milliseconds);
    for (const auto& kind : currentMarks_) {
        auto it = std::find_if(marked_.begin(), marked_.end(), [&](const auto& m) { return m.first == kind; });
        if (it == marked_.end()) it = marked_.insert(marked_.end(), {kind, {}});
        it->second.push_back(current_.milliseconds);
    }
    currentMarks_.clear();
    if (slowest_.size() < kSlowestKept || current_.milliseconds > slowest_.back().milliseconds) {
        auto at = std::upper_bound(slowest_.begin(), slowest_.end(), current_.milliseconds,
                                   [](double ms, const Frame& f) { return ms > f.milliseconds; });
        slowest_.insert(at, current_);
        if (slowest_.size() > kSlowestKept) slowest_.pop_back();
    }
}

double FrameStats::PercentileMilliseconds(double p) const { return NearestRankPercentile(frames_, p); }

std::string FrameStats::Report() const {
    std::string out =
        fmt::format("Frames: {}, CPU time per frame p50 {:.3f} ms, p99 {:.3f} ms; peak memory {:.1f} MB\n",
                    FrameCount(), PercentileMilliseconds(50), PercentileMilliseconds(99),
                    static_cast<double>(PeakResidentBytes()) / (1024.0 * 1024.0));
    const auto over = std::count_if(frames_.begin(), frames_.end(), [](double ms) { return ms > kHitchMilliseconds; });
    out += fmt::format("Frames over {:.0f} ms: {}\n", kHitchMilliseconds, over);
    for (const auto& [kind, ms] : marked_)
        out += fmt::format("Frames marked {}: {}, CPU time p50 {:.3f} ms, slowest {:.3f} ms\n", kind, ms.size(),
                           NearestRankPercentile(ms, 50), *std::max_element(ms.begin(), ms.end()));
    for (const Frame& f : slowest_) {
        // The start on the monotonic clock lets a profile recorded with that clock be cut to the frame.
        out += fmt::format("Slow frame {} (from {:.6f} s): {:.3f} ms CPU; phases (wall ms):", f.number,
                           static_cast<double>(f.startNs) / 1e9, f.milliseconds);
        for (int p = 0; p < kPhaseCount; ++p)
            out += fmt::format(" {} {:.3f}", PhaseName(static_cast<Phase>(p)),
                               f.phaseMilliseconds[static_cast<std::size_t>(p)]);
        out += '\n';
    }
    return out;
}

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
