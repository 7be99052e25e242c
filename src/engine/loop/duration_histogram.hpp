#pragma once
// Durations in buckets 1 % wide (and one for everything up to 1 us): a run of any length keeps the same small
// memory, and a percentile is within 1 % above the true value. Not thread-safe.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaline::engine::loop {

class DurationHistogram {
public:
    void Add(double milliseconds);
    void Clear();

    std::size_t Count() const { return count_; }
    double MaxMilliseconds() const { return max_; }
    // How many of the durations were above the given one, to a bucket's width (those in its bucket are not
    // counted).
    std::size_t CountAbove(double milliseconds) const;
    // Nearest rank (0 < p <= 100; clamped): the upper edge of the bucket holding that rank, never above the
    // largest duration. 0 with no durations.
    double PercentileMilliseconds(double p) const;

private:
    static std::size_t BucketOf(double milliseconds);
    static double UpperEdgeMilliseconds(std::size_t bucket);

    std::vector<std::uint32_t> buckets_;
    std::size_t count_ = 0;
    double max_ = 0;
};

}  // namespace tessaline::engine::loop
