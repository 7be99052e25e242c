#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/loop/frame_stats.hpp"

namespace tessaline::engine::loop {
namespace {

TEST(FrameStats, NearestRankPercentile) {
    struct Case {
        std::vector<double> values;
        double p;
        double expected;
    };
    const std::vector<Case> cases = {
        {{}, 50, 0},
        {{7}, 50, 7},
        {{7}, 99, 7},
        {{4, 1, 3, 2}, 50, 2},  // rank 2 of 4, whatever the input order
        {{4, 1, 3, 2}, 51, 3},  // rank ceil(2.04) = 3
        {{4, 1, 3, 2}, 100, 4},
        {{4, 1, 3, 2}, 0, 1},  // clamped to the first rank
        {{5, 5, 1}, 50, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(NearestRankPercentile(c.values, c.p), c.expected) << "p=" << c.p;

    // p99 of 100 frames is the 99th smallest: one slow frame in a hundred does not set it.
    std::vector<double> frames(100, 1.0);
    frames[37] = 50.0;
    EXPECT_EQ(NearestRankPercentile(frames, 99), 1.0);
    EXPECT_EQ(NearestRankPercentile(frames, 100), 50.0);
}

// Percentiles of the histogram are at or above the exact nearest rank and within 1 % of it, whatever the count.
TEST(DurationHistogram, PercentilesAreWithinABucketOfTheNearestRank) {
    struct Case {
        std::vector<double> values;
        double p;
    };
    std::vector<double> many;
    for (int i = 0; i < 100000; ++i) many.push_back(0.01 + 0.0001 * (i % 997) + (i % 5000 == 0 ? 30.0 : 0.0));
    const std::vector<Case> cases = {
        {{7}, 50},  {{4, 1, 3, 2}, 50}, {{4, 1, 3, 2}, 51}, {{4, 1, 3, 2}, 100}, {{0.0002, 0.5}, 50},
        {many, 50}, {many, 99},         {many, 99.99},      {many, 100},
    };
    for (const auto& c : cases) {
        DurationHistogram h;
        for (double v : c.values) h.Add(v);
        const double exact = NearestRankPercentile(c.values, c.p);
        const double got = h.PercentileMilliseconds(c.p);
        EXPECT_GE(got, exact * 0.9999) << "p=" << c.p;
        EXPECT_LE(got, std::max(exact * 1.01, 0.001)) << "p=" << c.p;
    }
    DurationHistogram h;
    EXPECT_EQ(h.PercentileMilliseconds(50), 0.0);
    for (double v : {1.0, 3.9, 4.5, 12.0}) h.Add(v);
    EXPECT_EQ(h.CountAbove(4.0), 2u);
    EXPECT_EQ(h.Count(), 4u);
    EXPECT_EQ(h.MaxMilliseconds(), 12.0);
}

TEST(FrameStats, CountsEveryFrameOfTheLoopUntilDetached) {
    FrameLoop loop(std::make_unique<ManualFrameClock>());
    FrameStats stats;
    stats.Attach(loop);
    for (int i = 0; i < 5; ++i) loop.RunFrame();
    ASSERT_EQ(stats.FrameCount(), 5u);
    EXPECT_GE(stats.PercentileMilliseconds(50), 0.0);
    EXPECT_LE(stats.PercentileMilliseconds(50), stats.PercentileMilliseconds(99));

    stats.Detach();
    loop.RunFrame();
    EXPECT_EQ(stats.FrameCount(), 5u);
    EXPECT_GT(FrameStats::PeakResidentBytes(), 0u);
}

// What runs between frames (a driver's own work) is not frame time; the slowest frames keep their phases.
TEST(FrameStats, TimesTheFrameOnlyAndKeepsTheSlowestWithTheirPhases) {
    FrameLoop loop(std::make_unique<ManualFrameClock>());
    auto spin = [](double ms) {
        const double until = FrameStats::ThreadCpuMilliseconds() + ms;
        while (FrameStats::ThreadCpuMilliseconds() < until) {
        }
    };
    int frame = 0;
    auto slowUpdate = loop.AddPhaseHandler(Phase::Update, [&] {
        if (++frame == 3) spin(30);
    });
    FrameStats stats;
    stats.Attach(loop);
    for (int i = 0; i < 8; ++i) {
        loop.RunFrame();
        spin(30);  // between frames
    }
    ASSERT_EQ(stats.FrameCount(), 8u);
    ASSERT_FALSE(stats.SlowestFrames().empty());
    EXPECT_LE(stats.SlowestFrames().size(), FrameStats::kSlowestKept);
    const auto& slowest = stats.SlowestFrames().front();
    EXPECT_EQ(slowest.number, 3);
    EXPECT_GE(slowest.milliseconds, 30.0);
    EXPECT_GE(slowest.phaseMilliseconds[static_cast<int>(Phase::Update)], 30.0);
    for (std::size_t i = 1; i < stats.SlowestFrames().size(); ++i)
        EXPECT_GE(stats.SlowestFrames()[i - 1].milliseconds, stats.SlowestFrames()[i].milliseconds);
    // The spins between frames are not counted.
    ASSERT_GE(stats.SlowestFrames().size(), 2u);
    EXPECT_LT(stats.SlowestFrames()[1].milliseconds, 30.0);
    EXPECT_GE(slowest.wallMilliseconds, slowest.milliseconds * 0.9);
    EXPECT_EQ(stats.FramesOverCpu(), 1u);
    EXPECT_GE(stats.FramesOverWall(), 1u);  // wall time also counts what other processes take
    const std::string report = stats.Report();
    EXPECT_NE(report.find("Frames: 8, CPU time per frame"), std::string::npos) << report;
    EXPECT_NE(report.find("Slow frame 3 (from "), std::string::npos) << report;
    EXPECT_NE(report.find("Frames over 4 ms: 1\n"), std::string::npos) << report;  // only the 30 ms one
    EXPECT_NE(report.find("Frames over 4 ms of wall time: "), std::string::npos) << report;
    EXPECT_NE(report.find(" Update "), std::string::npos) << report;
}

// A marked frame counts once per kind, however often it is marked; a mark between frames goes to the next one.
TEST(FrameStats, MarkedFramesAreReportedByKind) {
    FrameLoop loop(std::make_unique<ManualFrameClock>());
    FrameStats stats;
    int frame = 0;
    auto marks = loop.AddPhaseHandler(Phase::Update, [&] {
        ++frame;
        if (frame == 2 || frame == 4) stats.MarkFrame("level start");
        if (frame == 2) stats.MarkFrame("level start");
        if (frame == 4) stats.MarkFrame("other");
    });
    stats.Attach(loop);
    for (int i = 0; i < 5; ++i) loop.RunFrame();
    stats.MarkFrame("level start");
    loop.RunFrame();
    const std::string report = stats.Report();
    EXPECT_NE(report.find("Frames marked level start: 3,"), std::string::npos) << report;
    EXPECT_NE(report.find("Frames marked other: 1,"), std::string::npos) << report;

    stats.Attach(loop);  // a new measurement forgets the marks
    loop.RunFrame();
    EXPECT_EQ(stats.Report().find("Frames marked"), std::string::npos);
}

}  // namespace
}  // namespace tessaline::engine::loop
