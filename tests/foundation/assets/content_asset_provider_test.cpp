/*
 * Runs the asset provider against a real content system that reads a temporary folder, with frames
 * stepped by hand. A load through the provider takes two frames, one to look up the locations and
 * one to read, and the resulting handle is then cached by address. The tests tell a cached answer
 * from a new read by the file and reference counts, and follow removals and failures through the
 * recorded log texts. The last test goes past the provider to the static loader, which keeps no
 * cache.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/content/content_fixture.hpp"
#include "engine/tasks/frame_sim.hpp"
#include "foundation/assets/asset_provider.hpp"
#include "foundation/assets/content_asset_provider.hpp"
#include "foundation/logging/recording_logger.hpp"

namespace ct = tessaline::engine::content;
namespace tasks = tessaline::engine::tasks;
namespace assets = tessaline::foundation::assets;
using tessaline::engine::content::test::TempContent;
using tessaline::engine::tasks::test::FrameSim;
using tessaline::foundation::logging::testing::RecordingLogger;

namespace {

class AssetProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The three event entries share one file but not one bundle: e1_resources and e1_atlas are
        // both in "events", so either can keep that bundle in use, while e10_resources is in
        // "shared" and merely has a similar name.
        dir.Write("catalog.json", R"({
          "bundles": {"events": {}, "shared": {}},
          "entries": {
            "DefaultRemoteConfigs": {"file": "config.json"},
            "Notes": {"file": "notes.txt", "type": "text"},
            "e1_resources": {"file": "e1.json", "bundle": "events"},
            "e1_atlas": {"file": "e1.json", "bundle": "events"},
            "e10_resources": {"file": "e1.json", "bundle": "shared"},
            "Broken": {"file": "broken.json"}
          }})");
        dir.Write("config.json", R"({"remoteConfigs": {}})");
        dir.Write("notes.txt", "text");
        dir.Write("e1.json", R"({"event": 1})");
        // A lone brace is not valid JSON, so this address has a location but its load fails.
        dir.Write("broken.json", "{");
        // Reads finish on a later frame, which gives the tests a moment in between to cancel a
        // load or start a second one.
        content = std::make_shared<ct::ContentSystem>(dir.Root(), ct::ContentSystem::Reads::NextFrame);
        provider = std::make_shared<assets::ContentAssetProvider>(content, logger);
    }

    template <class T>
    tasks::Task<std::shared_ptr<T>> Load(const std::string& address, tasks::CancellationToken token = {}) {
        return provider->LoadAsset<T>(address, token);
    }
    // Compares whole messages, not parts of them. The texts are first copied into a local so that
    // begin and end belong to the same list.
    bool Logged(const std::string& text) const {
        const auto texts = logger->Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // Declared first and so destroyed last: the folder outlives the content system that reads from
    // it.
    TempContent dir;
    FrameSim frames;
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::shared_ptr<ct::ContentSystem> content;
    std::shared_ptr<assets::ContentAssetProvider> provider;
};

TEST_F(AssetProviderTest, SecondLoadIsServedFromTheCache) {
    auto first = Load<ct::JsonAsset>("DefaultRemoteConfigs");
    frames.Step(2);  // locations, then the load
    ASSERT_TRUE(first.IsCompleted());
    auto second = Load<ct::JsonAsset>("DefaultRemoteConfigs");
    // One frame is enough, since a cached address skips the lookup and the read.
    frames.Step(1);
    ASSERT_NE(first.Result(), nullptr);
    EXPECT_EQ(first.Result(), second.Result());
    // Still one read after two loads, which is the actual proof of the cache.
    EXPECT_EQ(content->FileReads(), 1u);
    EXPECT_EQ(provider->CachedAddresses(), std::vector<std::string>{"DefaultRemoteConfigs"});

    auto asText = Load<ct::TextAsset>("DefaultRemoteConfigs");  // a JSON asset is also a text asset
    auto asBytes = Load<ct::BytesAsset>("DefaultRemoteConfigs");
    frames.Step(1);
    EXPECT_NE(asText.Result(), nullptr);
    EXPECT_EQ(asBytes.Result(), nullptr);  // another type: nothing, and the entry stays
    EXPECT_EQ(provider->CachedAddresses().size(), 1u);
}

TEST_F(AssetProviderTest, FailedLoadsGiveNothingAndAreNotCached) {
    struct Case {
        const char* address;
        bool noLocations;
    };
    const Case cases[] = {{"Broken", false}, {"Unknown/Address", true}};
    for (const auto& c : cases) {
        auto t = Load<ct::Asset>(c.address);
        frames.Step(2);
        // A failed load completes normally with null instead of a faulted task, so a caller has to
        // check the result.
        ASSERT_TRUE(t.IsCompletedSuccessfully()) << c.address;
        EXPECT_EQ(t.Result(), nullptr);
        EXPECT_TRUE(Logged(std::string("Failed to load asset at address: ") + c.address));
        // Checks both ways: the "no locations" text must appear for the unknown address and must
        // be absent for the broken one, whose location was found.
        EXPECT_EQ(Logged(std::string("No resource locations found for address: ") + c.address), c.noLocations);
    }
    auto wrongType = Load<ct::JsonAsset>("Notes");  // typed load of text as JSON
    frames.Step(2);
    EXPECT_EQ(wrongType.Result(), nullptr);
    EXPECT_TRUE(provider->CachedAddresses().empty());
}

TEST_F(AssetProviderTest, CancellationBeforeOrDuringTheLoadLeavesTheCacheAlone) {
    tasks::CancellationTokenSource before;
    before.Cancel();
    auto early = Load<ct::Asset>("Notes", before.Token());
    // No frame has run: a token that is already cancelled ends the task within the call.
    EXPECT_TRUE(early.IsCanceled());

    tasks::CancellationTokenSource during;
    auto late = Load<ct::Asset>("Notes", during.Token());
    frames.Step(1);  // locations answered, the load is running
    during.Cancel();
    // Cancelling ends the task at once, although the read behind it is still under way.
    EXPECT_TRUE(late.IsCanceled());
    // These frames let the abandoned read finish. Its handle must then be released and not cached,
    // hence the zero count below.
    frames.Step(2);
    EXPECT_TRUE(provider->CachedAddresses().empty());
    EXPECT_EQ(content->ReferenceCount("Notes"), 0);
}

TEST_F(AssetProviderTest, OverlappingLoadsKeepOneEntryAndBothGetTheContent) {
    auto a = Load<ct::JsonAsset>("e1_resources");
    // Started before the first load could fill the cache, so both go to the content system and the
    // later one to finish finds the entry taken.
    auto b = Load<ct::JsonAsset>("e1_resources");
    frames.Step(2);
    ASSERT_NE(a.Result(), nullptr);
    EXPECT_EQ(a.Result(), b.Result());
    EXPECT_EQ(provider->CachedAddresses(), std::vector<std::string>{"e1_resources"});
    EXPECT_EQ(content->ReferenceCount("e1_resources"), 1);  // the duplicate handle was given back
}

TEST_F(AssetProviderTest, RemovingEventResourcesReleasesAndClearsTheBundleCache) {
    // Nothing is loaded yet. The missing cache entry is logged, but the bundle's cache is cleared
    // all the same.
    auto removeUncached = provider->RemovedEventResources("e1_resources");
    frames.Step(3);
    EXPECT_TRUE(removeUncached.IsCompletedSuccessfully());
    EXPECT_TRUE(Logged("Asset not found in cache: e1_resources"));
    EXPECT_TRUE(Logged("[QA LOG] Cleared cache for: e1_resources"));

    // The returned tasks are dropped on purpose; the provider still caches both assets once the
    // frames have run.
    Load<ct::Asset>("e1_resources");
    Load<ct::Asset>("e1_atlas");
    frames.Step(2);
    EXPECT_TRUE(content->IsBundleCached("events"));
    provider->RemovedEventResources("e1_resources");
    frames.Step(3);
    EXPECT_TRUE(Logged("Released asset: e1_resources"));
    // The atlas still holds the bundle.
    EXPECT_TRUE(Logged("[QA LOG] Failed to clear cache for: e1_resources"));
    // The asset is released even though clearing the bundle's cache failed: the two steps succeed
    // or fail separately.
    EXPECT_EQ(content->ReferenceCount("e1_resources"), 0);

    provider->RemovedEventResources("no-such-key");
    frames.Step(3);
    EXPECT_TRUE(Logged("No locations found for: no-such-key"));
}

TEST_F(AssetProviderTest, RemovingAllEventResourcesMatchesContainedKeysAndSkipsEmptyOnes) {
    for (const char* a : {"DefaultRemoteConfigs", "e1_resources", "e10_resources", "e1_atlas"}) Load<ct::Asset>(a);
    frames.Step(2);
    ASSERT_EQ(provider->CachedAddresses().size(), 4u);

    auto none = provider->RemovedAllEventsResources({});
    // An empty list leaves nothing to wait for, so the task is complete without a frame.
    EXPECT_TRUE(none.IsCompletedSuccessfully());
    // An empty text is contained in every address, so matching it would remove all four entries.
    // It is skipped and logged instead.
    auto skipped = provider->RemovedAllEventsResources({""});
    frames.Step(3);
    EXPECT_EQ(provider->CachedAddresses().size(), 4u);
    EXPECT_TRUE(Logged("Skipped an empty event resources key"));

    // The key matches anywhere in an address: "e1_" is part of e1_resources and e1_atlas, but not
    // of e10_resources, where a 0 follows the 1.
    auto removed = provider->RemovedAllEventsResources({"e1_"});
    frames.Step(10);
    EXPECT_TRUE(removed.IsCompletedSuccessfully());
    EXPECT_EQ(provider->CachedAddresses(), (std::vector<std::string>{"DefaultRemoteConfigs", "e10_resources"}));
}

TEST_F(AssetProviderTest, DisposeReleasesEverythingOneFrameLater) {
    Load<ct::Asset>("Notes");
    Load<ct::Asset>("DefaultRemoteConfigs");
    frames.Step(2);
    provider->Dispose();
    // Dispose itself releases nothing yet; handles and cache entries last until the next frame and
    // then go together.
    EXPECT_EQ(content->ReferenceCount("Notes"), 1);
    EXPECT_EQ(provider->CachedAddresses().size(), 2u);
    frames.Step(1);
    EXPECT_EQ(content->ReferenceCount("Notes"), 0);
    EXPECT_EQ(content->ReferenceCount("DefaultRemoteConfigs"), 0);
    EXPECT_TRUE(provider->CachedAddresses().empty());  // no released handle is served again

    // The provider can still load after Dispose. This takes the full two frames because the cache
    // is empty.
    auto again = Load<ct::JsonAsset>("DefaultRemoteConfigs");
    frames.Step(2);
    EXPECT_NE(again.Result(), nullptr);
}

TEST_F(AssetProviderTest, StaticLoaderNeitherCachesNorReleases) {
    // The static loader uses this process-wide content system, which has to be set before the
    // calls below.
    ct::ContentSystem::SetCurrent(content.get());
    // The synchronous form returns the content within the call, even though this system defers its
    // reads to the next frame.
    auto sync = assets::AssetProvider::LoadAddressableAsset<ct::TextAsset>("Notes");
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->Text(), "text");
    auto async = assets::AssetProvider::LoadAddressableAssetAsync<ct::JsonAsset>({"e1_atlas"});
    // One frame is enough here, against two for a first load through the provider.
    frames.Step(1);
    ASSERT_NE(async.Result(), nullptr);
    // The reference from the synchronous load remains, because the static loader gives its caller
    // no handle to release.
    EXPECT_EQ(content->ReferenceCount("Notes"), 1);
    EXPECT_EQ(assets::AssetProvider::LoadAddressableAsset<ct::JsonAsset>("Missing"), nullptr);
    EXPECT_TRUE(provider->CachedAddresses().empty());
    // Taken back before the fixture destroys the content system. Without a current system the
    // loader answers null, as it does for a missing address.
    ct::ContentSystem::SetCurrent(nullptr);
    EXPECT_EQ(assets::AssetProvider::LoadAddressableAsset<ct::TextAsset>("Notes"), nullptr);
}

}  // namespace
