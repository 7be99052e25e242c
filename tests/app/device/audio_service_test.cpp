/*
 * Runs AudioService on a silent backend that lists the voices it was asked to play, and checks
 * AudioClipPack's validation, lookup maps and JSON reading. AudioFixture wires the store, audio
 * system, resources and service together but leaves Initialize to the test, so a sound setting can
 * be stored first. PackFolder supplies a temporary resources folder for packs that clash or do not
 * parse and for mixers that are missing or incomplete. Results are read from the voices, the state
 * of the three sources and the mixer's master volume.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/device/audio_service.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "support/engine/engine_driver.hpp"
#include "tessaline_source_dir.hpp"

namespace tessaline::app::device {
namespace {

namespace fs = std::filesystem;
namespace audio = engine::audio;

const fs::path kContent = fs::path(TESSALINE_SOURCE_DIR) / "content";

// A service over the shipped mixer, pack and clips, on the silent backend.
struct AudioFixture {
    AudioFixture() : AudioFixture(kContent / "resources") {}
    explicit AudioFixture(const fs::path& resourcesFolder) {
        // The raw pointer is taken before ownership moves into the AudioSystem; afterwards `owned`
        // is null and the tests could not reach the backend.
        auto owned = std::make_unique<audio::SilentAudioBackend>();
        backend = owned.get();
        system = std::make_shared<audio::AudioSystem>(std::move(owned), kContent / "audio");
        resources = std::make_shared<engine::content::Resources>(resourcesFolder);
        service = std::make_shared<AudioService>(store, system, resources);
    }
    float MasterDb() const {
        // Starts at a value that neither expected result has (0 or -80), so a read that leaves it
        // untouched cannot pass by accident.
        float db = 1.0f;
        EXPECT_TRUE(service->Mixer()->GetFloat("Master Volume", db));
        return db;
    }
    // The entries are null when the sources could not be set up, so a test that dereferences them
    // needs a successful Initialize first.
    std::vector<std::shared_ptr<audio::AudioSource>> Sources() const {
        return {service->UiSource(), service->SfxSource(), service->MusicSource()};
    }

    // Built by its member initialiser, so it already exists when the constructor body hands it to
    // the service.
    std::shared_ptr<platform::storage::MemoryKeyValueStore> store =
        std::make_shared<platform::storage::MemoryKeyValueStore>();
    // Not owned here.
    audio::SilentAudioBackend* backend = nullptr;
    std::shared_ptr<audio::AudioSystem> system;
    std::shared_ptr<engine::content::Resources> resources;
    std::shared_ptr<AudioService> service;
};

// A resources folder with the shipped mixer and a pack of our own.
struct PackFolder {
    explicit PackFolder(const std::string& packJson, bool withMixer = true) {
        // The path joins the run's random seed and the test's name, so different tests get
        // different folders. Two PackFolders inside one test would get the same path, so they must
        // not be alive together; the test with two of them gives each its own block.
        root = fs::temp_directory_path() /
               ("device-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "Audio");
        // Without the shipped mixer a test can leave Master.json out or write its own.
        if (withMixer) fs::copy_file(kContent / "resources/Audio/Master.json", root / "Audio/Master.json");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before any service reads the file.
        std::ofstream(root / "Audio/Sfx Pack.json") << packJson;
    }
    // Declare the folder before the AudioFixture that uses it: destruction runs in reverse, so the
    // files outlive the service.
    ~PackFolder() { fs::remove_all(root); }
    fs::path root;
};

TEST(AudioService, SoundSettingMutesAndRestoresEverything) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        bool muted;
    };
    // No stored value and 0 both leave sound on, while 1 and also 7 mute it, so the service does
    // not look for 1 alone.
    const Case cases[] = {{"absent", std::nullopt, false}, {"zero", 0, false}, {"one", 1, true}, {"other", 7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioFixture f;
        // Has to come before Initialize, which reads the setting and applies it to the mixer and
        // the sources.
        if (c.stored) f.store->SetInt(kSoundEnabledKey, *c.stored);
        f.service->Initialize();
        EXPECT_FLOAT_EQ(f.MasterDb(), c.muted ? -80.0f : 0.0f);
        for (const auto& s : f.Sources()) {
            ASSERT_TRUE(s);
            EXPECT_EQ(s->mute(), c.muted);
        }
    }
}

TEST(AudioService, ToggleOffThenOnIsReadAgainOnEachEnable) {
    AudioFixture f;
    f.store->SetInt(kSoundEnabledKey, 1);
    f.service->Initialize();
    f.service->PlaySfx(clip_ids::kAnswerCorrect, 1.0f);
    // Being muted does not stop a voice from starting; it shows up as a voice with volume 0.
    ASSERT_EQ(f.backend->Voices().size(), 1u);
    EXPECT_FLOAT_EQ(f.backend->Voices()[0].volume, 0.0f);  // muted before anything played

    f.store->SetInt(kSoundEnabledKey, 0);
    // EnableSound reads the store again and applies what it finds, so the 0 written above brings
    // back 0 dB and unmutes the sources.
    f.service->EnableSound();
    EXPECT_FLOAT_EQ(f.MasterDb(), 0.0f);
    for (const auto& s : f.Sources()) EXPECT_FALSE(s->mute());
    f.service->PlaySfx(clip_ids::kAnswerCorrect, 0.5f);
    // Looks at the newest voice, because the muted one from before may still be listed.
    EXPECT_FLOAT_EQ(f.backend->Voices().back().volume, 0.5f);
}

TEST(AudioService, SourcesRouteIntoTheirGroups) {
    AudioFixture f;
    f.service->Initialize();
    EXPECT_EQ(f.service->UiSource()->outputAudioMixerGroup->name(), "UI");
    EXPECT_EQ(f.service->SfxSource()->outputAudioMixerGroup->name(), "SFX");
    EXPECT_EQ(f.service->MusicSource()->outputAudioMixerGroup->name(), "Music");
    EXPECT_FALSE(f.service->UiSource()->loop);
    EXPECT_FALSE(f.service->SfxSource()->loop);
    EXPECT_TRUE(f.service->MusicSource()->loop);
    for (const auto& s : f.Sources()) EXPECT_FALSE(s->isPlaying());
}

TEST(AudioService, ClipTextPlaysOnUiAndReferencesPickTheirSource) {
    AudioFixture f;
    f.service->Initialize();
    // Every clip text the game's code names is in the shipped pack.
    for (const char* id : {clip_ids::kAnswerCorrect, clip_ids::kAnswerIncorrect, clip_ids::kAnswerWordGroupMerge})
        EXPECT_EQ(f.service->ClipMap().count(id), 1u) << id;

    f.service->PlaySfx(clip_ids::kAnswerCorrect, 1.0f);
    EXPECT_TRUE(f.service->UiSource()->isPlaying());
    EXPECT_FALSE(f.service->SfxSource()->isPlaying());
    // Stopped so that the checks below see only what the next call starts.
    f.service->UiSource()->Stop();

    // The type of the argument picks the source: plain clip text went to the UI source, while a
    // reference passed to PlaySfx goes to the SFX source. The volume of 0.25 comes from the
    // reference, and the id "Level/Win" resolves to the clip "win".
    f.service->PlaySfx(AudioClipReference{"Sfx Pack", "Level/Win", 0.25f});
    EXPECT_TRUE(f.service->SfxSource()->isPlaying());
    EXPECT_FALSE(f.service->UiSource()->isPlaying());
    EXPECT_EQ(f.backend->Voices().back().clip, "win");
    EXPECT_FLOAT_EQ(f.backend->Voices().back().volume, 0.25f);
    f.service->SfxSource()->Stop();

    f.service->PlayUiSfx(AudioClipReference{"Sfx Pack", "UI/Button Click", 1.0f});
    EXPECT_TRUE(f.service->UiSource()->isPlaying());
    EXPECT_FALSE(f.service->SfxSource()->isPlaying());
}

TEST(AudioService, AOneShotAtAPointPlaysOnItsOwnSourceUntilTheClipEnds) {
    // Supplies the frames and game time that the timed release at the end of the test waits for.
    testing::EngineDriver driver;
    AudioFixture f;
    f.service->Initialize();
    const auto before = f.backend->Voices().size();
    // An id that is not in the pack starts no voice, so the count stays as it was.
    f.service->PlaySfxAtPoint(AudioClipReference{"Sfx Pack", "Unknown/Clip", 1.0f}, {1, 2, 0}, 1.0f);
    EXPECT_EQ(f.backend->Voices().size(), before);

    f.service->PlaySfxAtPoint(AudioClipReference{"Sfx Pack", "Level/Win", 1.0f}, {1, 2, 0}, 0.5f);
    ASSERT_EQ(f.backend->Voices().size(), before + 1);
    // A copy, because the backend's list may change while the driver runs frames below.
    const auto voice = f.backend->Voices().back();
    EXPECT_EQ(voice.clip, "win");
    EXPECT_FLOAT_EQ(voice.volume, 0.5f);
    EXPECT_FALSE(f.service->SfxSource()->isPlaying());  // not the shared SFX source
    EXPECT_TRUE(f.backend->IsPlaying(voice.id));
    // Released once the clip's length of game time has passed.
    EXPECT_TRUE(driver.RunUntil([&] { return !f.backend->IsPlaying(voice.id); }, 60 * 30));
}

TEST(AudioService, EmptyOrUnknownClipTextPlaysNothingAndDoesNotThrow) {
    AudioFixture f;
    f.service->Initialize();
    EXPECT_NO_THROW(f.service->PlaySfx("", 1.0f));
    EXPECT_NO_THROW(f.service->PlaySfx("No/Such Clip", 1.0f));
    EXPECT_NO_THROW(f.service->PlaySfx(AudioClipReference{"", "No/Such Clip", 1.0f}));
    EXPECT_NO_THROW(f.service->PlayUiSfx(AudioClipReference{}));
    EXPECT_TRUE(f.backend->Voices().empty());
}

TEST(AudioService, PackClashesKeepTheFirstMappingAndInitialisationCompletes) {
    // The ids go in first: "Click" gives click, the second "Click" is ignored, "Fail" gives win
    // and "Other" gives fail. The names follow: "Click" and "Fail" are already taken, so only
    // "Merge" and "Win" are added.
    PackFolder folder(R"({"name": "Test", "entries": [
        {"name": "Click", "id": "Click", "audioClip": "click"},
        {"name": "Merge", "id": "Click", "audioClip": "group_merge"},
        {"name": "Win", "id": "Fail", "audioClip": "win"},
        {"name": "Fail", "id": "Other", "audioClip": "fail"}]})");
    AudioFixture f(folder.root);
    ASSERT_NO_THROW(f.service->Initialize());
    const auto& map = f.service->ClipMap();
    EXPECT_EQ(map.at("Click"), "click");  // own id == own name: added once; a second "Click" id: first kept
    EXPECT_EQ(map.at("Merge"), "group_merge");
    EXPECT_EQ(map.at("Fail"), "win");  // an id equal to another entry's name: the id (filled first) is kept
    EXPECT_EQ(map.at("Other"), "fail");
    EXPECT_EQ(map.at("Win"), "win");
}

TEST(AudioService, MissingMixerOrPackLeavesTheServiceSilent) {
    {
        // Without a mixer no UI source is made, and later calls to play or enable sound do nothing
        // instead of throwing.
        PackFolder folder(R"({"entries": []})", /*withMixer=*/false);
        AudioFixture f(folder.root);
        ASSERT_NO_THROW(f.service->Initialize());
        EXPECT_FALSE(f.service->UiSource());
        EXPECT_NO_THROW(f.service->PlaySfx(clip_ids::kAnswerCorrect, 1.0f));
        EXPECT_NO_THROW(f.service->EnableSound());
        EXPECT_TRUE(f.backend->Voices().empty());
    }
    {
        PackFolder folder("{not json");
        AudioFixture f(folder.root);
        ASSERT_NO_THROW(f.service->Initialize());
        EXPECT_TRUE(f.service->ClipMap().empty());
        // A pack that cannot be parsed only empties the clip map; the sources come from the mixer
        // and are still created.
        EXPECT_TRUE(f.service->UiSource());
    }
}

TEST(AudioService, MissingGroupStopsBeforeTheLaterSources) {
    // The mixer written below has no "SFX" group. Sources are set up in the order UI, SFX, music,
    // so the failure at SFX leaves music unset as well, although its group exists.
    PackFolder folder(R"({"entries": []})", false);
    std::ofstream(folder.root / "Audio/Master.json")
        << R"({"name": "Master", "groups": ["UI", "Music"], "exposedParameters": {"Master Volume": 0}})";
    AudioFixture f(folder.root);
    ASSERT_NO_THROW(f.service->Initialize());
    EXPECT_TRUE(f.service->UiSource());
    EXPECT_FALSE(f.service->SfxSource());
    EXPECT_FALSE(f.service->MusicSource());
}

TEST(AudioClipPack, ChecksGiveTheirMessagesAndMapsFailOnRepeats) {
    AudioClipPack dup{"Pack", {{"A", "a", "1"}, {"B", "b", "2"}, {"A", "c", "3"}, {"B", "d", "4"}}};
    // A and B each occur twice, yet the message lists each repeated name once, separated by a
    // comma and a line break.
    EXPECT_EQ(dup.Check(), "AudioClipPack \"Pack\" contains duplicate names.\nNames:\nA,\nB");
    EXPECT_THROW(dup.GetAudioClipMapByName(), engine::InvalidOperationException);

    AudioClipPack empty{"Pack", {{"A", "a", "1"}, {"", "b", "2"}}};
    EXPECT_EQ(empty.Check(), "AudioClipPack \"Pack\" contains entries with empty names.");
    // The ids are all different here, so it is the empty name alone that makes the map fail.
    EXPECT_THROW(empty.GetAudioClipMap(), engine::InvalidOperationException);

    // The fields are name, clip and id in that order, so both entries share the id "1". Check
    // looks at names only and reports nothing; the map that includes ids throws, while the map by
    // name still works.
    AudioClipPack repeatedId{"Pack", {{"A", "a", "1"}, {"B", "b", "1"}}};
    EXPECT_EQ(repeatedId.Check(), "");
    EXPECT_THROW(repeatedId.GetAudioClipMap(), engine::InvalidOperationException);
    EXPECT_EQ(repeatedId.GetAudioClipMapByName().at("B"), "b");
}

TEST(AudioClipPack, ReadsTheShippedPackAndSkipsMalformedEntries) {
    const auto pack = AudioClipPack::FromJson(nlohmann::json::parse(
        R"({"name": "P", "entries": [{"name": "A", "id": 5, "audioClip": "a"}, 3, {"name": "B", "id": "b"}]})"));
    // Of the three elements the bare 3 is dropped because it is not an object. The other two stay,
    // with an empty string where the id is a number or the clip is absent.
    ASSERT_EQ(pack.entries.size(), 2u);
    EXPECT_EQ(pack.entries[0].Id(), "");
    EXPECT_EQ(pack.entries[1].Clip(), "");

    const auto ref = AudioClipReference::FromJson(nlohmann::json::parse(R"({"id": "Level/Win"})"));
    EXPECT_EQ(ref.Id(), "Level/Win");
    // A reference without a volume plays at full volume.
    EXPECT_FLOAT_EQ(ref.Volume(), 1.0f);
}

}  // namespace
}  // namespace tessaline::app::device
