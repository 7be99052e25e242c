/*
 * Tests the path from a catalog address to a loaded asset: the catalog turns addresses, guids and
 * labels into locations, the content system reads and converts the file on a worker or the main
 * thread, and handles complete during a simulated frame or inside WaitForCompletion. Handles share
 * a load by reference count, and the last release drops the content. The fixtures build a
 * temporary folder and step frames by hand; one of them blocks the worker so that releases, waits
 * and shutdowns can be placed in the middle of a read. The remaining tests cover templates,
 * malformed catalogs and the built-in resources.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "content_fixture.hpp"
#include "engine/content/content_system.hpp"
#include "engine/content/resources.hpp"
#include "engine/content/template_asset.hpp"
#include "engine/tasks/frame_sim.hpp"
#include "support/engine/spdlog_capture.hpp"
#include "tessaline_source_dir.hpp"

namespace ct = tessaline::engine::content;
using tessaline::engine::tasks::test::FrameSim;
namespace tasks = tessaline::engine::tasks;

namespace {

// Holds good entries beside ones that fail at different stages. The Escape entries and BadBundle
// are rejected when the catalog is read, while Broken and Missing are accepted and fail at the
// load. An entry without a type loads as JSON, as Screens/Fail shows. The types probe and gated
// have no loader until a test registers one.
const char* kCatalog = R"({
  "version": 1,
  "bundles": {"core": {}, "event_e1": {}},
  "entries": {
    "Screens/Win": {"file": "screens/win.json", "type": "json", "labels": ["screens"], "bundle": "core",
                    "guid": "0123456789abcdef0123456789abcdef"},
    "Screens/Fail": {"file": "screens/fail.json", "labels": ["screens"], "bundle": "core"},
    "Notes": {"file": "notes.txt", "type": "text"},
    "Broken": {"file": "broken.json"},
    "Missing": {"file": "nowhere.json"},
    "e1_resources": {"file": "events/e1.json", "bundle": "event_e1", "labels": ["events"]},
    "Escape/Up": {"file": "../secret.json"},
    "Escape/Absolute": {"file": "/etc/hostname"},
    "Escape/Middle": {"file": "screens/../../secret.json"},
    "Escape/Backslash": {"file": "screens\\..\\..\\secret.json"},
    "Escape/Link": {"file": "link/secret.json"},
    "Escape/Empty": {"file": ""},
    "BadBundle": {"file": "notes.txt", "bundle": "nope"},
    "Probe": {"file": "notes.txt", "type": "probe"},
    "Gated/A": {"file": "notes.txt", "type": "gated"},
    "Gated/B": {"file": "screens/win.json", "type": "gated"}
  }
})";

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("catalog.json", kCatalog);
        dir.Write("screens/win.json", R"({"title": "You win"})");
        dir.Write("screens/fail.json", R"({"title": "Try again"})");
        dir.Write("notes.txt", "plain text");
        dir.Write("broken.json", "{not json");
        dir.Write("events/e1.json", R"({"event": "e1"})");
        // The target of the escaping paths really exists, so they fail because of where they lead
        // and not because the file is absent.
        ct::test::TempContent::WriteAt(dir.Outside() / "secret.json", R"({"secret": true})");
        // Through this link, link/secret.json leaves the folder without any ".." in its text, so a
        // check of the path's spelling alone would let it pass. Removing the temporary folder
        // deletes the link itself and does not follow it.
        std::filesystem::create_directory_symlink(dir.Outside(), dir.Root() / "link");
        // Comes last because the catalog and the files it names must be on disk before the system
        // is built.
        system.emplace(dir.Root());
    }

    // Runs frames until `done` holds (a load completes at a task phase once its file was read); false after 10 s.
    bool StepUntil(const std::function<bool()>& done) {
        // A steady clock keeps the limit at 10 seconds even if the system time is changed
        // meanwhile.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            // Gives the worker thread time to read between frames; without the pause the loop
            // would spin through frames while the file is still being read.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            frames.Step();
        }
        return true;
    }

    // Members are destroyed in reverse order: the system goes first, while the frame loop and the
    // folder it reads from still exist. Keep this order when adding members.
    ct::test::TempContent dir;
    FrameSim frames;
    std::optional<ct::ContentSystem> system;
};

TEST_F(ContentTest, AddressesAreExactCatalogKeys) {
    const auto& catalog = system->Catalog();
    struct Case {
        const char* key;
        bool found;
    };
    // Both the address and the guid find an entry. A different case, a trailing space, the file
    // path and a label do not.
    const Case cases[] = {
        {"Screens/Win", true},
        {"0123456789abcdef0123456789abcdef", true},
        {"screens/win", false},
        {"Screens/Win ", false},
        {"screens/win.json", false},
        {"../secret", false},
        {"", false},
        {"screens", false},  // a label is not an address
    };
    for (const auto& c : cases) EXPECT_EQ(catalog.Find(c.key) != nullptr, c.found) << c.key;
    const auto labelled = catalog.Locate("screens");
    ASSERT_EQ(labelled.size(), 2u);
    // Results keep the order of the catalog: Win is written before Fail there, whereas sorting by
    // name would put Fail first.
    EXPECT_EQ(labelled[0].primaryKey, "Screens/Win");
    EXPECT_EQ(labelled[1].primaryKey, "Screens/Fail");
    EXPECT_EQ(labelled[0].dependencies, std::vector<std::string>{"core"});
}

TEST_F(ContentTest, EntriesEscapingTheContentFolderAreRejected) {
    const auto& rejected = system->Catalog().Rejected();
    for (const char* address : {"Escape/Up", "Escape/Absolute", "Escape/Middle", "Escape/Backslash", "Escape/Link",
                                "Escape/Empty", "BadBundle"}) {
        // A rejected entry has to show in three ways: it is listed as rejected, its address finds
        // nothing, and a load of it fails through the handle instead of throwing at the caller.
        EXPECT_NE(std::find(rejected.begin(), rejected.end(), address), rejected.end()) << address;
        EXPECT_EQ(system->Catalog().Find(address), nullptr) << address;
        auto h = system->LoadAssetAsync(address);
        h.WaitForCompletion();
        EXPECT_EQ(h.Status(), ct::AsyncOperationStatus::Failed) << address;
    }
    // Six Escape entries and BadBundle make seven. Missing is not among them, because a file that
    // does not exist is an error of the load and not of the catalog.
    EXPECT_EQ(rejected.size(), 7u);
    EXPECT_NE(system->Catalog().Find("Notes"), nullptr);  // the rest stays usable
}

TEST_F(ContentTest, LoadCompletesAtATaskPhaseWithATypedResult) {
    auto h = system->LoadAssetAsync<ct::JsonAsset>("Screens/Win");
    EXPECT_TRUE(h.IsValid());
    // No frame is stepped during this sleep, so even a finished read must leave the handle open.
    // If the read is slower than 20 ms the checks below still hold, they just prove less.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the read is done by now, most likely
    EXPECT_FALSE(h.IsDone()) << "completes at a task phase, never between frames";
    EXPECT_EQ(h.Status(), ct::AsyncOperationStatus::None);
    ASSERT_TRUE(StepUntil([&] { return h.IsDone(); }));
    EXPECT_EQ(h.Status(), ct::AsyncOperationStatus::Succeeded);
    EXPECT_EQ(h.Result()->Json()["title"], "You win");
    EXPECT_EQ(h.Result()->Name(), "Screens/Win");

    auto text = system->LoadAssetAsync<ct::TextAsset>("Notes");
    // Returns with the load completed although no frame has been stepped since it began.
    text.WaitForCompletion();  // synchronous
    EXPECT_EQ(text.Result()->Text(), "plain text");
}

// Takes the handle by value, so the coroutine keeps its own copy while it is suspended. An error
// thrown by the await ends the coroutine and comes out of the returned task's Result.
tasks::Task<std::string> TitleOf(ct::AssetHandle<ct::JsonAsset> handle) {
    auto asset = co_await handle.Task();
    co_return asset->Json()["title"].get<std::string>();
}

TEST_F(ContentTest, AwaitingAHandleGivesTheResultOrTheError) {
    auto title = TitleOf(system->LoadAssetAsync<ct::JsonAsset>("Screens/Fail"));
    // The file itself can be read; the failure comes from asking for JsonAsset where the catalog's
    // type yields text, hence the cast error below.
    auto wrongType = TitleOf(system->LoadAssetAsync<ct::JsonAsset>("Notes"));  // text, not JSON
    auto missing = TitleOf(system->LoadAssetAsync<ct::JsonAsset>("No/Such/Address"));
    EXPECT_FALSE(title.IsCompleted());
    // Waits for the three tasks together, since they may finish in different frames.
    ASSERT_TRUE(StepUntil([&] { return title.IsCompleted() && wrongType.IsCompleted() && missing.IsCompleted(); }));
    EXPECT_EQ(title.Result(), "Try again");
    EXPECT_THROW(wrongType.Result(), tessaline::engine::InvalidCastException);
    EXPECT_THROW(missing.Result(), tessaline::engine::KeyNotFoundException);
}

TEST_F(ContentTest, FailedLoadsReportTheirErrorAndAreNotKept) {
    struct Case {
        const char* address;
        const char* errorType;
    };
    // An absent file reports the same error type as an unknown address, while a file that is there
    // but cannot be parsed reports a format error.
    const Case cases[] = {
        {"No/Such/Address", "System.Collections.Generic.KeyNotFoundException"},
        {"Broken", "System.FormatException"},
        {"Missing", "System.Collections.Generic.KeyNotFoundException"},
    };
    for (const auto& c : cases) {
        auto h = system->LoadAssetAsync(c.address);
        ASSERT_TRUE(StepUntil([&] { return h.IsDone(); })) << c.address;
        EXPECT_EQ(h.Status(), ct::AsyncOperationStatus::Failed) << c.address;
        EXPECT_EQ(h.Result(), nullptr);
        try {
            // The stored exception can be inspected only by throwing it again. One that is not an
            // engine exception passes the handler below and fails the test.
            std::rethrow_exception(h.OperationException());
        } catch (const tessaline::engine::Exception& e) {
            EXPECT_STREQ(e.TypeName(), c.errorType) << c.address;
        }
        // A failed load holds no reference even though its handle was never released, so callers
        // need not clean up after an error.
        EXPECT_EQ(system->ReferenceCount(c.address), 0) << c.address;
    }
    auto wrongType = system->LoadAssetAsync<ct::JsonAsset>("Notes");
    ASSERT_TRUE(StepUntil([&] { return wrongType.IsDone(); }));
    EXPECT_EQ(wrongType.Status(), ct::AsyncOperationStatus::Failed);
    EXPECT_NE(wrongType.OperationException(), nullptr);
}

TEST_F(ContentTest, LoadsShareOneReadAndCountReferences) {
    auto a = system->LoadAssetAsync<ct::JsonAsset>("Screens/Win");
    auto b = system->LoadAssetAsync<ct::JsonAsset>("Screens/Win");
    ASSERT_TRUE(StepUntil([&] { return a.IsDone() && b.IsDone(); }));
    // The second load joins the first: one read, two references, and both results are the same
    // object.
    EXPECT_EQ(system->FileReads(), 1u);
    EXPECT_EQ(system->ReferenceCount("Screens/Win"), 2);
    EXPECT_EQ(a.Result(), b.Result());

    a.Release();
    EXPECT_FALSE(a.IsValid());
    // The count below must stay at 1: a repeated release through the same handle must not take
    // away the reference that b holds.
    a.Release();  // invalid handle: a warning only
    EXPECT_EQ(system->ReferenceCount("Screens/Win"), 1);
    EXPECT_NE(b.Result(), nullptr);

    // The count goes from 1 to 0 here, which drops the content, so the load that follows has to
    // read the file a second time.
    b.Release();
    EXPECT_EQ(system->ReferenceCount("Screens/Win"), 0);
    auto c = system->LoadAssetAsync<ct::JsonAsset>("Screens/Win");
    c.WaitForCompletion();
    EXPECT_EQ(system->FileReads(), 2u);  // read again after the last release
    EXPECT_NE(c.Result(), nullptr);
}

TEST_F(ContentTest, ReleasedContentIsGoneForEveryCopyOfTheHandle) {
    auto a = system->LoadAssetAsync<ct::JsonAsset>("Screens/Win");
    a.WaitForCompletion();
    // Copying a handle adds no reference. Both copies stand for the one load, so a single release
    // ends it for both; code that needs its own hold has to load again.
    auto copy = a;
    a.Release();
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(copy.Result(), nullptr);
}

TEST_F(ContentTest, BundleCacheClearsOnlyWhenNothingOfItIsHeld) {
    auto h = system->LoadAssetAsync("e1_resources");
    ASSERT_TRUE(StepUntil([&] { return h.IsDone(); }));
    EXPECT_TRUE(system->IsBundleCached("event_e1"));

    // The handle h still holds an asset of event_e1, so clearing has to fail and leave the bundle
    // cached.
    auto busy = system->ClearDependencyCacheAsync("e1_resources");
    frames.Step();
    EXPECT_EQ(busy.Status(), ct::AsyncOperationStatus::Failed);
    EXPECT_TRUE(system->IsBundleCached("event_e1"));

    // Without this release the second clearing would fail like the first.
    h.Release();
    auto locations = system->LoadResourceLocationsAsync("events");
    frames.Step();
    ASSERT_EQ(locations.Result().size(), 1u);
    // Clears by a location found through the label, where the first attempt used the address.
    auto cleared = system->ClearDependencyCacheAsync(locations.Result()[0]);
    frames.Step();
    EXPECT_EQ(cleared.Status(), ct::AsyncOperationStatus::Succeeded);
    EXPECT_TRUE(cleared.Result());
    EXPECT_FALSE(system->IsBundleCached("event_e1"));

    // An unknown key is an error when clearing, whereas a location query for an unknown key
    // succeeds with an empty list.
    auto unknown = system->ClearDependencyCacheAsync("no-such-key");
    unknown.WaitForCompletion();
    EXPECT_EQ(unknown.Status(), ct::AsyncOperationStatus::Failed);
}

TEST_F(ContentTest, LocationQueriesAndCatalogUpdateCheck) {
    // Finding nothing is a valid answer here: the status is Succeeded and the list is empty.
    // Callers must look at the list, not at the status, to learn whether a key exists.
    auto none = system->LoadResourceLocationsAsync("No/Such");
    auto updates = system->CheckForCatalogUpdates();
    frames.Step();
    EXPECT_EQ(none.Status(), ct::AsyncOperationStatus::Succeeded);
    EXPECT_TRUE(none.Result().empty());
    EXPECT_EQ(updates.Status(), ct::AsyncOperationStatus::Succeeded);
    EXPECT_TRUE(updates.Result().empty());
}

// Returns the id of the thread that runs the code after the await, which shows where awaiters are
// resumed.
tasks::Task<std::thread::id> ThreadAfter(ct::OperationHandle handle) {
    auto done = handle.Completion();
    co_await done;
    co_return std::this_thread::get_id();
}

TEST_F(ContentTest, LoadersRunWhereTheyMayAndLoadsCompleteOnTheMainThread) {
    using Threads = ct::ContentSystem::LoaderThreads;
    struct Case {
        Threads threads;
        bool loaderOnMainThread;
    } cases[] = {{Threads::Main, true}, {Threads::Any, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loaderOnMainThread ? "main-thread loader" : "any-thread loader");
        // Atomic because the loader may write it on the worker thread while the test reads it on
        // the main thread.
        std::atomic<std::thread::id> loaderThread;
        // Registers the same type name again in the second round, which has to replace the first
        // loader. The lambda refers to this round's loaderThread, so no Probe load may run after
        // the round ends.
        system->RegisterLoader(
            "probe",
            [&](const ct::ResourceLocation&, std::vector<std::uint8_t> bytes) -> ct::AssetPtr {
                loaderThread = std::this_thread::get_id();
                return std::make_shared<ct::TextAsset>(std::string(bytes.begin(), bytes.end()));
            },
            c.threads);
        auto h = system->LoadAssetAsync<ct::TextAsset>("Probe");
        auto resumed = ThreadAfter(h);
        ASSERT_TRUE(StepUntil([&] { return resumed.IsCompleted(); }));
        EXPECT_EQ(resumed.Result(), std::this_thread::get_id()) << "awaiters resume on the main thread";
        EXPECT_EQ(loaderThread.load() == std::this_thread::get_id(), c.loaderOnMainThread);
        EXPECT_EQ(h.Result()->Text(), "plain text");
        // Drops the asset so that the next round loads it anew; otherwise the content still held
        // would be shared and the new loader would not run.
        h.Release();
    }
}

// A loader for the "gated" entries that holds the read of Gated/A until the test opens the gate.
class WorkerTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        system->RegisterLoader(
            "gated",
            [this](const ct::ResourceLocation& loc, std::vector<std::uint8_t> bytes) -> ct::AssetPtr {
                // Gated/B passes straight through, so a test can tell a read that is held from one
                // that is merely queued behind it.
                if (loc.primaryKey == "Gated/A") {
                    std::unique_lock lock(mutex);
                    ++entered;
                    changed.notify_all();
                    // Waiting gives up the mutex, so Open can take it. The gate stays open once
                    // opened, and later reads of Gated/A pass without stopping.
                    changed.wait(lock, [this] { return open; });
                }
                auto asset = std::make_shared<ct::TextAsset>(std::string(bytes.begin(), bytes.end()));
                // The lock taken for the gate has ended with its block by now; taking this mutex
                // twice on one thread would deadlock.
                std::lock_guard lock(mutex);
                made.push_back(asset);
                return asset;
            },
            ct::ContentSystem::LoaderThreads::Any);
    }
    // Runs even when an assertion ended the test early. A gate left closed would hold the worker
    // forever, and destroying the system waits for the read under way.
    void TearDown() override { Open(); }

    // True once the worker is inside the read of Gated/A.
    bool WaitUntilGateReached() {
        // The counter is tested as well as the signal, so a worker that reached the gate before
        // this call is still noticed. Gives false after 10 seconds.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [this] { return entered > 0; });
    }
    void Open() {
        {
            // Set under the mutex, so that a loader which has just found the gate closed cannot
            // miss the notification before it falls asleep.
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
    // Opens the gate from another thread a moment later, for calls that wait for the read under way.
    std::thread OpenSoon() {
        // The caller must join the returned thread, because destroying a std::thread that is still
        // joinable ends the program.
        return std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            Open();
        });
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int entered = 0;
    // Weak references, so that recording an asset does not keep it alive and a test can see
    // whether the system has dropped it.
    std::vector<std::weak_ptr<ct::Asset>> made;
};

TEST_F(WorkerTest, ReleaseWhileTheFileIsReadDropsTheContentAndTheNextLoadReadsAgain) {
    auto h = system->LoadAssetAsync<ct::TextAsset>("Gated/A");
    // Taken before the release, as the handle is invalid afterwards; the task still reports the
    // outcome to whoever awaits it.
    auto awaited = h.Task();
    ASSERT_TRUE(WaitUntilGateReached());
    h.Release();
    EXPECT_EQ(system->ReferenceCount("Gated/A"), 0);
    // The first read is still held at the gate, but it belongs to a released load. This load must
    // start a read of its own, which makes two reads and two assets in total.
    auto again = system->LoadAssetAsync<ct::TextAsset>("Gated/A");
    Open();
    ASSERT_TRUE(StepUntil([&] { return awaited.IsCompleted() && again.IsDone(); }));
    EXPECT_THROW(awaited.Result(), tessaline::engine::InvalidOperationException) << "the awaiter learns of the release";
    EXPECT_EQ(system->FileReads(), 2u);
    ASSERT_EQ(made.size(), 2u);
    // Entry 0 comes from the released load. The worker did finish it, but nobody may keep it.
    EXPECT_TRUE(made[0].expired()) << "content read for a released load is not kept";
    EXPECT_EQ(again.Status(), ct::AsyncOperationStatus::Succeeded);
    EXPECT_EQ(again.Result()->Text(), "plain text");
    EXPECT_EQ(system->ReferenceCount("Gated/A"), 1);
}

TEST_F(WorkerTest, WaitForCompletionWaitsForTheReadUnderWayAndTakesOneNotStarted) {
    auto a = system->LoadAssetAsync<ct::TextAsset>("Gated/A");
    auto b = system->LoadAssetAsync<ct::TextAsset>("Gated/B");  // queued behind A
    ASSERT_TRUE(WaitUntilGateReached());
    b.WaitForCompletion();  // read here, on the main thread, while the worker is held
    EXPECT_EQ(b.Status(), ct::AsyncOperationStatus::Succeeded);
    EXPECT_NE(b.Result(), nullptr);
    EXPECT_FALSE(a.IsDone());

    // The main thread is about to block in WaitForCompletion, so another thread has to open the
    // gate or the wait would never end.
    auto opener = OpenSoon();
    a.WaitForCompletion();
    opener.join();
    EXPECT_EQ(a.Status(), ct::AsyncOperationStatus::Succeeded);
    EXPECT_EQ(a.Result()->Text(), "plain text");
    // One read each for A and B: the worker must not read B again after the main thread has taken
    // it from the queue.
    EXPECT_EQ(system->FileReads(), 2u);
}

TEST_F(WorkerTest, ALoopEndingWithLoadsInFlightCompletesThem) {
    std::optional<FrameSim> loop;
    loop.emplace();  // the current loop until it ends
    auto a = system->LoadAssetAsync<ct::TextAsset>("Gated/A");
    auto b = system->LoadAssetAsync<ct::TextAsset>("Gated/B");
    auto awaitA = a.Task();
    auto awaitB = b.Task();
    ASSERT_TRUE(WaitUntilGateReached());
    // Started before the loop is destroyed, since A cannot complete while the gate is shut and the
    // main thread is busy ending the loop.
    auto opener = OpenSoon();
    loop.reset();
    opener.join();
    // No frame is stepped after the reset, so the end of the loop itself must have completed both
    // loads, including B, which was still queued.
    ASSERT_TRUE(awaitA.IsCompleted());
    ASSERT_TRUE(awaitB.IsCompleted());
    EXPECT_EQ(awaitA.Result()->Text(), "plain text");
    EXPECT_EQ(awaitB.Result()->Text(), R"({"title": "You win"})");
}

TEST_F(WorkerTest, DestroyingTheContentSystemFailsItsLoadsInFlight) {
    auto a = system->LoadAssetAsync<ct::TextAsset>("Gated/A");
    auto b = system->LoadAssetAsync<ct::TextAsset>("Gated/B");
    auto awaitA = a.Task();
    auto awaitB = b.Task();
    ASSERT_TRUE(WaitUntilGateReached());
    auto opener = OpenSoon();
    system.reset();  // lets the read under way end; the queued one is not read
    opener.join();
    // The fixture's frame loop outlives the system, and its steps carry the failures to the
    // awaiters.
    ASSERT_TRUE(StepUntil([&] { return awaitA.IsCompleted() && awaitB.IsCompleted(); }));
    EXPECT_THROW(awaitA.Result(), tessaline::engine::InvalidOperationException);
    EXPECT_THROW(awaitB.Result(), tessaline::engine::InvalidOperationException);
    // The loader made A's asset once the gate opened. B was still in the queue and never reached
    // the loader.
    EXPECT_EQ(made.size(), 1u);
    // The failures reach the awaiting tasks alone; none may end up as an error of the frame loop.
    EXPECT_TRUE(frames.errors.empty());
}

TEST(TemplateContent, TheTemplateIsBuiltAtTheLoad) {
    ct::test::TempContent dir;
    dir.Write("catalog.json", R"({"entries": {
        "T/Named": {"file": "named.json", "type": "template"},
        "T/Unnamed": {"file": "unnamed.json", "type": "template"},
        "T/NotATemplate": {"file": "bad.json", "type": "template"},
        "T/Broken": {"file": "broken.json", "type": "template"}}})");
    dir.Write("named.json", R"({"name": "Panel", "children": [{"name": "Label"}]})");
    dir.Write("unnamed.json", R"({"components": [{"type": "Image", "color": "#FF0000"}], "active": false})");
    // Valid JSON whose children member is a number and not a list: the load succeeds, but no
    // template can be built from it. The file below is cut off, so there the load itself fails.
    dir.Write("bad.json", R"({"name": "Bad", "children": 3})");
    dir.Write("broken.json", R"({"name": )");
    struct Case {
        const char* address;
        bool loads;
        const char* templateName;  // null: no template
    } cases[] = {
        {"T/Named", true, "Panel"},
        {"T/Unnamed", true, "T/Unnamed"},  // named after the address
        {"T/NotATemplate", true, nullptr},
        {"T/Broken", false, nullptr},
    };
    FrameSim frames;
    ct::ContentSystem system(dir.Root());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // One capture for each case, set up before the load, so the lines checked below belong to
        // this case alone.
        tessaline::testing::SpdlogCapture log;
        auto h = system.LoadAssetAsync<ct::TemplateAsset>(c.address);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Ends on time as well as on success, so the handle is checked again after the loop.
        while (!h.IsDone() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            frames.Step();
        }
        ASSERT_TRUE(h.IsDone());
        ASSERT_EQ(h.Status() == ct::AsyncOperationStatus::Succeeded, c.loads);
        if (!c.loads) continue;
        const auto& tmpl = h.Result()->Template();
        if (!c.templateName) {
            EXPECT_EQ(tmpl, nullptr);
            EXPECT_TRUE(log.HasLine("error", "template 'Bad' is invalid")) << "logged when the load completes";
            continue;
        }
        ASSERT_NE(tmpl, nullptr);
        EXPECT_EQ(tmpl->GetName(), c.templateName);
        EXPECT_TRUE(log.Text().empty()) << log.Text();
    }
    // Template content is JSON content too: the document comes from the text, keys in the authored order.
    auto asJson = system.LoadAssetAsync<ct::JsonAsset>("T/Unnamed");
    asJson.WaitForCompletion();
    ASSERT_NE(asJson.Result(), nullptr);
    // The file has components before active. A JSON object sorted by key would begin with active,
    // so this shows that the written order is kept.
    EXPECT_EQ(asJson.Result()->Json().begin().key(), "components");
    EXPECT_EQ(asJson.Result()->Json()["active"], false);
}

TEST(ContentWithoutLoop, OperationsCompleteAtOnce) {
    ct::test::TempContent dir;
    dir.Write("catalog.json", R"({"entries": {"A": {"file": "a.json"}}})");
    dir.Write("a.json", "[1, 2]");
    ct::ContentSystem system(dir.Root());
    // No frame loop exists in this test, so there is no later phase to complete in: the handle
    // must be done as soon as the call returns.
    auto h = system.LoadAssetAsync<ct::JsonAsset>("A");
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(h.Result()->Json().size(), 2u);
}

TEST(ContentCatalogFile, UnreadableCatalogGivesAnEmptyCatalog) {
    ct::test::TempContent dir;
    // The text breaks off inside the list. Building the system must not throw on it; the result is
    // a catalog without addresses.
    dir.Write("catalog.json", "{\"entries\": [");
    ct::ContentSystem system(dir.Root());
    EXPECT_TRUE(system.Catalog().Addresses().empty());
}

// A member of the wrong type rejects only its entry; the rest of the catalog stays usable.
TEST(ContentCatalogFile, WrongTypedMembersRejectOnlyTheirEntry) {
    // The entry is a piece of JSON pasted into the catalog as the value of Bad. Leaving type out
    // is allowed, but an explicit null is rejected. The last case is no object at all, so the
    // message has to speak of an object instead of a member.
    struct Case {
        const char* entry;
        const char* member;  // named in the rejection
    } cases[] = {
        {R"({"file": "a.json", "type": 5})", "type"},
        {R"({"file": "a.json", "type": null})", "type"},
        {R"({"file": "a.json", "labels": "screens"})", "labels"},
        {R"({"file": "a.json", "labels": ["screens", 3]})", "labels"},
        {R"({"file": "a.json", "guid": 123})", "guid"},
        {R"({"file": "a.json", "bundle": true})", "bundle"},
        {R"({"file": 7})", "file"},
        {R"("a.json")", "object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        ct::test::TempContent dir;
        dir.Write("a.json", "{}");
        // The first case gives an entries object with Bad as {"file": "a.json", "type": 5}
        // followed by a Good entry that names an existing file, label and bundle.
        dir.Write("catalog.json", std::string(R"({"bundles": {"core": {}}, "entries": {"Bad": )") + c.entry +
                                      R"(, "Good": {"file": "a.json", "labels": ["x"], "bundle": "core"}}})");
        // Declared outside the assertion, because a variable declared inside the macro's statement
        // would be gone for the checks that follow.
        std::optional<ct::ContentCatalog> catalog;
        tessaline::testing::SpdlogCapture log;
        ASSERT_NO_THROW(catalog = ct::ContentCatalog::LoadFile(dir.Root(), dir.Root() / "catalog.json"));
        // The error has to name the catalog file, the entry and the member, so that an author can
        // find the mistake from the log.
        EXPECT_TRUE(log.HasLine("error", (dir.Root() / "catalog.json").string(), "\"Bad\"", c.member)) << log.Text();
        EXPECT_EQ(catalog->Rejected(), std::vector<std::string>{"Bad"});
        EXPECT_EQ(catalog->Find("Bad"), nullptr);
        ASSERT_NE(catalog->Find("Good"), nullptr);
        EXPECT_EQ(catalog->Locate("x").size(), 1u);
    }
}

TEST(BuiltInResources, LookupIsByExactIndexedPath) {
    ct::test::TempContent dir;
    dir.Write("resources/Audio/Master.json", R"({"name": "Master"})");
    dir.Write("resources/Game.json", R"({"name": "Game"})");
    dir.Write("resources/Notes.txt", "hello");
    ct::test::TempContent::WriteAt(dir.Outside() / "secret.json", "{}");
    ct::Resources resources(dir.Root() / "resources");
    EXPECT_EQ(resources.Load<ct::JsonAsset>("Audio/Master")->Json()["name"], "Master");
    EXPECT_EQ(resources.Load<ct::JsonAsset>("Game")->Name(), "Game");
    EXPECT_EQ(resources.Load<ct::TextAsset>("Notes")->Text(), "hello");
    // On disk, Audio/../Game would lead to the Game file loaded above. It is refused because the
    // text is looked up as written and is no indexed path.
    for (const char* path : {"audio/master", "Audio/Master.json", "../secret", "Audio/../Game", ""}) {
        EXPECT_FALSE(resources.Exists(path)) << path;
        EXPECT_EQ(resources.Load(path), nullptr) << path;
    }
}

TEST(ShippedContent, CatalogParsesAndEveryFileExists) {
    const std::filesystem::path root = std::filesystem::path(TESSALINE_SOURCE_DIR) / "content";
    auto catalog = ct::ContentCatalog::LoadFile(root, root / "catalog.json");
    EXPECT_TRUE(catalog.Rejected().empty());
    // A catalog that cannot be read comes back empty and with nothing rejected, so without this
    // check the loop below would pass without testing a single file.
    EXPECT_FALSE(catalog.Addresses().empty());
    for (const auto& address : catalog.Addresses()) {
        EXPECT_TRUE(std::filesystem::is_regular_file(root / catalog.Find(address)->file)) << address;
    }
}

}  // namespace
