/*
 * Counts durations in logarithmic buckets and reads percentiles back from the counts. Add also
 * keeps the exact maximum, which caps the bucket edges reported.
 */
#include "engine/loop/duration_histogram.hpp"

#include <algorithm>
#include <cmath>

namespace tessaline::engine::loop {

namespace {
constexpr double kRatio = 1.01;
const double kLogRatio = std::log(kRatio);
}  // namespace

// Bucket 0: up to 1 us; bucket b > 0: (1.01^(b-1), 1.01^b] us.
std::size_t DurationHistogram::BucketOf(double milliseconds) {
    const double us = milliseconds * 1000.0;
    // Written as a negation so that NaN also lands in bucket 0, along with zero and negative
    // values.
    if (!(us > 1.0)) return 0;
    // 2 us gives 69.66, so bucket 70, whose upper edge is about 2.007 us. The small subtraction
    // keeps a value lying on an edge from slipping into the next bucket through rounding.
    return static_cast<std::size_t>(std::ceil(std::log(us) / kLogRatio - 1e-9));
}

double DurationHistogram::UpperEdgeMilliseconds(std::size_t bucket) {
    return std::pow(kRatio, static_cast<double>(bucket)) / 1000.0;
}

void DurationHistogram::Add(double milliseconds) {
    const std::size_t b = BucketOf(milliseconds);
    if (b >= buckets_.size()) buckets_.resize(b + 1, 0);
    ++buckets_[b];
    ++count_;
    max_ = std::max(max_, milliseconds);
}

void DurationHistogram::Clear() {
    buckets_.clear();
    count_ = 0;
    max_ = 0;
}

std::size_t DurationHistogram::CountAbove(double milliseconds) const {
    std::size_t n = 0;
    for (std::size_t b = BucketOf(milliseconds) + 1; b < buckets_.size(); ++b) n += buckets_[b];
    return n;
}

double DurationHistogram::PercentileMilliseconds(double p) const {
    if (count_ == 0) return 0;
    p = std::clamp(p, 0.0, 100.0);
    auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(count_)));
    // p = 0 gives rank 0, which is raised to the first duration.
    rank = std::clamp<std::size_t>(rank, 1, count_);
    std::size_t seen = 0;
    for (std::size_t b = 0; b < buckets_.size(); ++b) {
        seen += buckets_[b];
        // A lone 2 us duration reports 2 us, not its bucket edge of 2.007.
        if (seen >= rank) return std::min(max_, UpperEdgeMilliseconds(b));
    }
    return max_;
}

}  // namespace tessaline::engine::loop
