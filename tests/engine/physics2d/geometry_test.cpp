/*
 * Holds segment and sampled-link geometry to a brute-force scan. A link p-q is treated as a fixed
 * number of samples, and the code under test narrows them to the indices that may come near a
 * segment a-b. LiteralScan measures the samples one by one and serves as the truth, and
 * ExpectSameAsScan compares both the range and the yes-or-no answer with it. Hand-picked edge
 * cases and random links go through that helper, while segment distances and cell indices are
 * checked against worked values.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/physics2d/geometry.hpp"

namespace tessaline::engine::physics2d::geometry {
namespace {

// An odd count puts a sample on the link's exact middle, index 15 of 0 to 30, which the edge cases
// below rely on.
constexpr int kSamples = 31;

bool LiteralScan(Vector2 p, Vector2 q, Vector2 a, Vector2 b, float r) {
    // The reach is inclusive, so a sample at exactly r counts; a negative r matches nothing.
    for (int i = 0; i < kSamples; ++i)
        if (DistanceToSegment(LinkSample(p, q, i, kSamples), a, b) <= r) return true;
    return false;
}

// Every sample within reach lies in the range, so the range's answer is the scan's.
void ExpectSameAsScan(Vector2 p, Vector2 q, Vector2 a, Vector2 b, float r) {
    // Both ends of the range are inclusive. It may hold samples that are out of reach, but leaving
    // out one within reach fails.
    const SampleRange range = SamplesNearSegment(p, q, kSamples, a, b, r);
    for (int i = 0; i < kSamples; ++i)
        if (DistanceToSegment(LinkSample(p, q, i, kSamples), a, b) <= r)
            ASSERT_TRUE(i >= range.first && i <= range.last)
                << "sample " << i << " outside [" << range.first << ", " << range.last << "] for link (" << p.x << ", "
                << p.y << ")-(" << q.x << ", " << q.y << "), segment (" << a.x << ", " << a.y << ")-(" << b.x << ", "
                << b.y << "), r " << r;
    // ASSERT macros return from this helper only, so a caller's loop still goes on to its next
    // case after a failure.
    ASSERT_EQ(AnySampleNearSegment(p, q, kSamples, a, b, r), LiteralScan(p, q, a, b, r));
}

TEST(SegmentDistance, IsZeroWhereSegmentsMeetAndTheNearestGapElsewhere) {
    struct Case {
        const char* name;
        Vector2 p, q, a, b;
        float distance;
    };
    // In "past an end" the point nearest to (2, 0) is (5, 0), hence 3; the two points differ by
    // (3, 4), hence 5.
    const Case cases[] = {
        {"crossing", {-1, -1}, {1, 1}, {-1, 1}, {1, -1}, 0.0f},
        {"an end on the other", {0, 0}, {0, 2}, {-1, 0}, {1, 0}, 0.0f},
        {"parallel", {0, 0}, {4, 0}, {1, 3}, {2, 3}, 3.0f},
        {"in line with a gap", {0, 0}, {1, 0}, {3, 0}, {5, 0}, 2.0f},
        {"in line overlapping", {0, 0}, {3, 0}, {2, 0}, {5, 0}, 0.0f},
        {"past an end", {0, 0}, {2, 0}, {5, -1}, {5, 4}, 3.0f},
        {"to a point", {0, 0}, {2, 0}, {1, 2}, {1, 2}, 2.0f},
        {"two points", {0, 0}, {0, 0}, {3, 4}, {3, 4}, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(SegmentDistance(c.p, c.q, c.a, c.b), c.distance);
        EXPECT_FLOAT_EQ(SegmentDistance(c.a, c.b, c.p, c.q), c.distance);  // either order
    }
}

TEST(LinkSamples, RangeHoldsEverySampleWithinReach) {
    struct Case {
        const char* name;
        Vector2 p, q, a, b;
        float r;
        bool any;
    };
    // Capsule core (0, 0)-(2, 0).
    const Case cases[] = {
        {"crosses the core", {1, -3}, {1, 3}, {0, 0}, {2, 0}, 0.5f, true},
        {"passes wide", {-3, 2}, {5, 2}, {0, 0}, {2, 0}, 0.5f, false},
        // Sample 15 of 31 is the link's middle, at exactly the reach from the core.
        {"middle sample on the band's edge", {-3, 0.5f}, {5, 0.5f}, {0, 0}, {2, 0}, 0.5f, true},
        {"tangent to an end cap", {-0.5f, -3}, {-0.5f, 3}, {0, 0}, {2, 0}, 0.5f, true},
        {"just outside an end cap", {-0.5001f, -3}, {-0.5001f, 3}, {0, 0}, {2, 0}, 0.5f, false},
        {"between samples only", {-4, 0}, {4, 0.0f}, {-0.01f, 3}, {0.01f, 3}, 0.0f, false},
        {"ends inside", {0.5f, 0.1f}, {9, 9}, {0, 0}, {2, 0}, 0.5f, true},
        {"point core (a circle)", {-3, 0.2f}, {3, 0.2f}, {1, 0}, {1, 0}, 0.3f, true},
        {"link of one point", {1, 0.2f}, {1, 0.2f}, {0, 0}, {2, 0}, 0.5f, true},
        {"parallel along the core", {-10, 0.49f}, {10, 0.49f}, {0, 0}, {2, 0}, 0.5f, true},
        {"zero reach on the core", {0, -1}, {0, 1}, {0, 0}, {2, 0}, 0.0f, true},
        {"negative reach", {0, -1}, {0, 1}, {0, 0}, {2, 0}, -1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameAsScan(c.p, c.q, c.a, c.b, c.r);
        // The table's verdict pins the scan itself, which is otherwise only compared with the code
        // under test.
        EXPECT_EQ(LiteralScan(c.p, c.q, c.a, c.b, c.r), c.any);
    }
}

TEST(LinkSamples, AgreesWithTheScanOnRandomLinksAndNearMisses) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-6, 6), reach(0, 1.2f), nudge(-1e-5f, 1e-5f);
    for (int k = 0; k < 20000; ++k) {
        const Vector2 p{pos(rng), pos(rng)}, q{pos(rng), pos(rng)};
        const Vector2 a{pos(rng), pos(rng)};
        const Vector2 b = k % 5 == 0 ? a : Vector2{pos(rng), pos(rng)};
        // Kept for even k only. Odd k replace it below: k = 1, 5, 9 take the sample's exact
        // distance, k = 3, 7, 11 shift it by up to 1e-5.
        float r = reach(rng);
        // Every other case: the reach set to a sample's own distance (give or take a rounding), where the
        // answer turns.
        if (k % 2 == 1)
            r = DistanceToSegment(LinkSample(p, q, static_cast<int>(rng() % kSamples), kSamples), a, b) +
                (k % 4 == 1 ? 0.f : nudge(rng));
        ExpectSameAsScan(p, q, a, b, r);
    }
}

TEST(LinkSamples, CellIndexIsTheFloorOfTheCellCount) {
    EXPECT_EQ(CellIndex(0.f, 0.f, 1.f), 0);
    EXPECT_EQ(CellIndex(0.999f, 0.f, 1.f), 0);
    EXPECT_EQ(CellIndex(1.f, 0.f, 1.f), 1);
    // Truncation towards zero would give 0 here; the floor keeps cells left of the origin apart
    // from cell 0.
    EXPECT_EQ(CellIndex(-0.001f, 0.f, 1.f), -1);
    EXPECT_EQ(CellIndex(5.f, 2.f, 1.5f), 2);
}

}  // namespace
}  // namespace tessaline::engine::physics2d::geometry
