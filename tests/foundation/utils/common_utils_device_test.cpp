/*
 * Checks device-facing helpers with plain numbers, temporary folders and a local HTTP server in
 * place of a real device or the internet. The safe-area and camera rules are plain calculations,
 * and the settings readers are fed good, partial and broken files. Network answers are posted to
 * the main loop, so the tests that do not block must keep stepping frames until the answer is
 * there.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/content/content_fixture.hpp"
#include "engine/content/resources.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/tasks/frame_sim.hpp"
#include "foundation/utils/build_info.hpp"
#include "foundation/utils/camera_constant_width.hpp"
#include "foundation/utils/connectivity_checker.hpp"
#include "foundation/utils/custom_web_request.hpp"
#include "foundation/utils/heap_reserve.hpp"
#include "foundation/utils/safe_area.hpp"
#include "tiny_http_server.hpp"
#include "tessaline_source_dir.hpp"

namespace fu = tessaline::foundation::utils;
using tessaline::engine::content::test::TempContent;
using tessaline::engine::scene::Rect;
using tessaline::engine::scene::Vector2;
using tessaline::engine::tasks::test::FrameSim;

namespace {

TEST(SafeAreaInsets, PerSideTruncatedAndInvalidOffsetThrows) {
    struct Case {
        fu::Offset offset;
        Rect safe;
        float w, h;
        Vector2 expected;
    };
    // Top is the gap above the safe area, negated: 0 + 2300 - 2400 = -100. Right works the same
    // way: 40 + 1000 - 1080 = -40. Bottom and Left are the near edge cut to a whole number, 50.9
    // to 50 and 30.7 to 30. The other axis stays 0 in each row.
    const Case cases[] = {
        {fu::Offset::Top, {0, 0, 1080, 2300}, 1080, 2400, {0, -100}},
        {fu::Offset::Bottom, {0, 50.9f, 1080, 2300}, 1080, 2400, {0, 50}},
        {fu::Offset::Left, {30.7f, 0, 1000, 2400}, 1080, 2400, {30, 0}},
        {fu::Offset::Right, {40, 0, 1000, 2400}, 1080, 2400, {-40, 0}},
        {fu::Offset::Top, {0, 0, 540, 960}, 540, 960, {0, 0}},  // desktop: the whole screen
    };
    for (const auto& c : cases) {
        const Vector2 v = fu::SafeAreaInset(c.offset, c.safe, c.w, c.h);
        EXPECT_FLOAT_EQ(v.x, c.expected.x) << static_cast<int>(c.offset);
        EXPECT_FLOAT_EQ(v.y, c.expected.y) << static_cast<int>(c.offset);
    }
    // A value cast from 4 matches no side, and it must throw instead of passing for a zero inset.
    EXPECT_THROW(fu::SafeAreaInset(static_cast<fu::Offset>(4), {0, 0, 1, 1}, 1, 1),
                 tessaline::engine::ArgumentOutOfRangeException);
}

TEST(SafeAreaAnchors, TopAndBottomSetTheirAnchorOnly) {
    // The anchors start away from 0 and 1 so that a side changed by mistake would show. Both calls
    // edit these same two vectors in place.
    Vector2 min{0.1f, 0.1f}, max{0.9f, 0.9f};
    // The first flag selects the top: the upper anchor becomes (100 + 2200) / 2400. The second
    // flag, used below, selects the bottom: 100 / 2400.
    fu::ApplySafeAreaAnchors(true, false, Rect{0, 100, 1080, 2200}, 1080, 2400, min, max);
    EXPECT_FLOAT_EQ(max.y, 2300.0f / 2400.0f);
    EXPECT_FLOAT_EQ(min.x, 0.1f);
    fu::ApplySafeAreaAnchors(false, true, Rect{0, 100, 1080, 2200}, 1080, 2400, min, max);
    EXPECT_FLOAT_EQ(min.y, 100.0f / 2400.0f);
    tessaline::engine::scene::ScreenInfo screen;
    const Rect full = fu::SafeAreaOf(screen);
    EXPECT_FLOAT_EQ(full.width, screen.Width());
    EXPECT_FLOAT_EQ(full.height, screen.Height());
}

TEST(CameraConstantWidthRule, NarrowScreensGrowTheOrthographicSize) {
    // The screen's aspect is 1080 / 2400 = 0.45, so the size grows to 8 * 0.5625 / 0.45 = 10. At
    // exactly 0.5625 it stays 8, and a wider screen also keeps 8 instead of shrinking.
    EXPECT_FLOAT_EQ(fu::ConstantWidthOrthographicSize(8, 0.5625f, 1080, 2400), 10.0f);  // x 1.25
    EXPECT_FLOAT_EQ(fu::ConstantWidthOrthographicSize(8, 0.5625f, 1080, 1920), 8.0f);
    EXPECT_FLOAT_EQ(fu::ConstantWidthOrthographicSize(8, 0.5625f, 1920, 1080), 8.0f);
}

TEST(HeapReserve, ReportsNoFacility) {
    EXPECT_EQ(fu::NativeHeapControl::GC_expand_hp(64 << 20), 0);
    // The reserve gives no result to compare, so this call only has to return normally.
    fu::NativeHeapControl::ReserveMemory(64 << 20);
}

TEST(BuildInfoResource, ReadAnewAtEveryCall) {
    TempContent dir;
    dir.Write("resources/BuildInfo.json", R"({"buildNumber": 41, "platformName": "Linux"})");
    tessaline::engine::content::Resources resources(dir.Root() / "resources");
    auto info = fu::BuildInfoProvider::LoadBuildInfo(resources);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->BuildNumber, 41);
    EXPECT_EQ(info->PlatformName, "Linux");
    // The same Resources object is used again, so a cached first read would still give 41. The
    // missing platform name does not stop the load.
    dir.Write("resources/BuildInfo.json", R"({"buildNumber": 42})");
    EXPECT_EQ(fu::BuildInfoProvider::LoadBuildInfo(resources)->BuildNumber, 42);
    // Broken JSON gives an empty result, not an exception, and so does the missing folder below.
    dir.Write("resources/BuildInfo.json", "[");
    EXPECT_FALSE(fu::BuildInfoProvider::LoadBuildInfo(resources));
    tessaline::engine::content::Resources empty(dir.Root() / "nothing");
    EXPECT_FALSE(fu::BuildInfoProvider::LoadBuildInfo(empty));
}

TEST(BuildInfoResource, ShippedOneIsReadable) {
    tessaline::engine::content::Resources resources(std::filesystem::path(TESSALINE_SOURCE_DIR) / "content/resources");
    EXPECT_TRUE(fu::BuildInfoProvider::LoadBuildInfo(resources).has_value());
}

TEST(ConnectivitySettingsFile, ShippedFileAndFallbacks) {
    const auto shipped = fu::ConnectivitySettings::Load(std::filesystem::path(TESSALINE_SOURCE_DIR) /
                                                        "content/platform/connectivity.json");
    EXPECT_EQ(shipped.marker, fu::ConnectivitySettings{}.marker);
    TempContent dir;
    // The timeout has the wrong type and falls back to 5000 on its own, while the valid address
    // next to it is kept. A file that cannot be parsed at all, as below, falls back as a whole.
    dir.Write("c.json", R"({"probeUrl": "http://example.test/", "timeoutMs": "soon"})");
    const auto partial = fu::ConnectivitySettings::Load(dir.Root() / "c.json");
    EXPECT_EQ(partial.probeUrl, "http://example.test/");
    EXPECT_EQ(partial.timeoutMs, 5000);
    dir.Write("bad.json", "{");
    EXPECT_EQ(fu::ConnectivitySettings::Load(dir.Root() / "bad.json").probeUrl, fu::ConnectivitySettings{}.probeUrl);
}

class ConnectivityTest : public ::testing::Test {
protected:
    using Server = fu::test::TinyHttpServer;
    // The root page carries the marker. The portal page also answers 200 but lacks it, like a
    // login page that intercepts traffic, so status alone cannot prove a connection.
    Server server{{
        {"/",
         {200, R"(<!doctype html><html itemscope="" itemtype="http://schema.org/WebPage" lang="en"><head>)"
               "rest of a long page"}},
        {"/short", {200, "hi"}},
        {"/portal", {200, "<html>Please log in to the hotel network</html>"}},
        {"/odd", {299, "x"}},
    }};
    // Members are initialised in declaration order, so this must stay below the server whose port
    // it reads.
    int port = server.Port();

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    fu::NetworkConnectionChecker Checker(const std::string& path) const {
        fu::ConnectivitySettings s;
        s.probeUrl = Url(path);
        s.timeoutMs = 2000;
        return fu::NetworkConnectionChecker(s);
    }
    // Runs frames until `done` (the worker's answer is posted to the main loop).
    template <class P>
    void RunUntil(P done) {
        // The loop gives up after 1000 steps, at least five seconds of sleeping, so a lost answer
        // cannot hang the run. It does not report giving up.
        for (int i = 0; i < 1000 && !done(); ++i) {
            frames.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    FrameSim frames;
};

TEST_F(ConnectivityTest, BlockingGetGivesAPaddedPrefixOnlyForSuccess) {
    const auto checker = Checker("/");
    const std::string page = checker.GetHtmlFromUrl(Url("/"));
    // The blocking form returns a fixed 80 characters. The marker ends at character 69 of the
    // page, so it still fits into that prefix.
    EXPECT_EQ(page.size(), 80u);
    EXPECT_NE(page.find("schema.org/WebPage"), std::string::npos);
    const std::string shortPage = checker.GetHtmlFromUrl(Url("/short"));
    // A short body is filled up with 78 zero characters to reach 80, unlike in the async form,
    // which returns just the body.
    EXPECT_EQ(shortPage, std::string("hi") + std::string(78, '\0'));
    EXPECT_EQ(checker.GetHtmlFromUrl(Url("/missing")), "");
    // Status 299 is refused although it lies in the 2xx range. A failed connection, as below, also
    // gives an empty string and does not throw.
    EXPECT_EQ(checker.GetHtmlFromUrl(Url("/odd")), "");
    EXPECT_EQ(checker.GetHtmlFromUrl("http://127.0.0.1:1/"), "");
}

TEST_F(ConnectivityTest, CheckConnectionAnswersOnTheMainLoop) {
    struct Case {
        const char* path;
        bool connected;
    };
    for (const Case c : {Case{"/", true}, Case{"/portal", false}, Case{"/missing", false}}) {
        std::optional<bool> answer;
        std::thread::id answeredOn;
        // The checker is a temporary that is gone before the answer arrives, so a pending check
        // must not depend on it. The locals captured by reference have to outlive the callback,
        // which is why frames are run before the loop body ends.
        Checker(c.path).CheckConnection([&](bool ok) {
            answer = ok;
            answeredOn = std::this_thread::get_id();
        });
        RunUntil([&] { return answer.has_value(); });
        ASSERT_TRUE(answer.has_value()) << c.path;
        EXPECT_EQ(*answer, c.connected) << c.path;
        EXPECT_EQ(answeredOn, std::this_thread::get_id());
    }
}

TEST_F(ConnectivityTest, AsyncFormsLookForTheMarkerInTheWholeBody) {
    auto ok = Checker("/").CheckConnectionAsync();
    auto portal = Checker("/portal").CheckConnectionAsync();
    auto body = Checker("/").GetHtmlFromUrlAsync(Url("/short"));
    RunUntil([&] { return ok.IsCompleted() && portal.IsCompleted() && body.IsCompleted(); });
    EXPECT_TRUE(ok.Result());
    EXPECT_FALSE(portal.Result());
    EXPECT_EQ(body.Result(), "hi");
}

// One instance is one logical request: its attempts count across calls and are never reset.
TEST_F(ConnectivityTest, CustomWebRequestRetriesUpToItsMaximumOverTheInstancesLife) {
    struct Case {
        int maxTries;
        int firstAttempts;
        int secondAttempts;
    };
    // With a maximum of 1, each call makes one attempt: 1, then 2 in total. With 3, the first call
    // makes three; the second starts with the count already at the limit and makes just one more,
    // 4 in total.
    for (const Case c : {Case{1, 1, 1}, Case{3, 3, 1}}) {
        auto request = fu::CustomWebRequest::Request();
        auto first = request->SendGetAsync(2, c.maxTries, Url("/missing"), {});
        RunUntil([&] { return first.IsCompleted(); });
        // Running out of attempts ends in this text and not in an exception, here for a missing
        // page and not a slow one.
        EXPECT_EQ(first.Result(), "timeout");
        EXPECT_EQ(request->TryCount(), c.firstAttempts);
        auto second = request->SendGetAsync(2, c.maxTries, Url("/missing"), {});
        RunUntil([&] { return second.IsCompleted(); });
        EXPECT_EQ(second.Result(), "timeout");
        EXPECT_EQ(request->TryCount(), c.firstAttempts + c.secondAttempts);
    }
    auto ok = fu::CustomWebRequest::Request()->SendGetAsync(2, 3, Url("/short"), {});
    RunUntil([&] { return ok.IsCompleted(); });
    EXPECT_EQ(ok.Result(), "hi");

    tessaline::engine::tasks::CancellationTokenSource cancel;
    auto cancelled = fu::CustomWebRequest::Request()->SendGetAsync(2, 3, Url("/short"), cancel.Token());
    // Cancelled before any frame runs, so the task ends with the cancel text although the page
    // itself would have given "hi".
    cancel.Cancel();
    RunUntil([&] { return cancelled.IsCompleted(); });
    EXPECT_EQ(cancelled.Result(), "request_cancelled");
    // This counter hides the fixture member of the same name in this test body only; RunUntil
    // still steps the fixture's loop, 40 times here.
    int frames = 0;
    RunUntil([&] { return ++frames > 40; });  // the worker's late answer is dropped on the main loop
}

}  // namespace
