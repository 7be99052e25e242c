#include "engine/loop/frame_stats.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

namespace tessaline::engine::loop {

void FrameStats::Attach(FrameLoop& loop) {
    frames_.clear();
    last_ = ThreadCpuMilliseconds();
    handle_ = loop.AddPhaseHandler(Phase::DeferredDestruction, INT_MAX, [this] {
        const double now = ThreadCpuMilliseconds();
        frames_.push_back(now - last_);
        last_ = now;
    });
}

double FrameStats::PercentileMilliseconds(double p) const {
    return NearestRankPercentile(frames_, p);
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
