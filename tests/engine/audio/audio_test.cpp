/*
 * Checks audio playback without a sound card: sources play clips through mixer groups, and a
 * silent backend records clip, volume and loop flag of the voices so that tests can read them
 * back. The fixture writes stub clips to a temporary folder and wires backend, system and mixer
 * together; a test then plays through sources and compares the recorded voices. Mixers are built
 * from JSON, and one test loads the one in the source tree. The backend tests steer SDL's driver
 * choice through an environment variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <SDL.h>

#include "../content/content_fixture.hpp"
#include "engine/audio/audio_system.hpp"
#include "tessaline_source_dir.hpp"

namespace au = tessaline::engine::audio;
using tessaline::engine::content::test::TempContent;

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("audio/click.wav", "RIFF");
        dir.Write("audio/win.wav", "RIFF");
        dir.Write("audio/readme.txt", "not a clip");
        auto backend = std::make_unique<au::SilentAudioBackend>();
        // Taken before the move, since the system owns the backend from then on; the raw pointer
        // is good only as long as system lives.
        silent = backend.get();
        system = std::make_unique<au::AudioSystem>(std::move(backend), dir.Root() / "audio");
        mixer = au::AudioMixer::FromJson(nlohmann::ordered_json::parse(
            R"({"name": "Master", "groups": ["UI", "SFX", {"name": "Music", "volume": -6}],
                "exposedParameters": {"Master Volume": 0}})"));
        system->AddMixer(mixer);
    }
    std::shared_ptr<au::AudioSource> SourceIn(const std::string& group) {
        auto s = system->CreateSource();
        s->outputAudioMixerGroup = mixer->FindMatchingGroups(group).at(0);
        return s;
    }

    TempContent dir;
    au::SilentAudioBackend* silent = nullptr;
    std::unique_ptr<au::AudioSystem> system;
    std::shared_ptr<au::AudioMixer> mixer;
};

TEST(AudioDecibels, MapToLinearGain) {
    struct Case {
        float db, gain;
    };
    // The gain is 10^(dB/20): -20 dB gives 10^-1 = 0.1 and -6.0206 dB gives 0.5. From -80 dB down
    // the expected gain is zero, so -80 serves as silence.
    const Case cases[] = {{0, 1}, {-80, 0}, {-100, 0}, {-6.0206f, 0.5f}, {-20, 0.1f}};
    for (const auto& c : cases) EXPECT_NEAR(au::DecibelsToLinear(c.db), c.gain, 1e-4) << c.db;
}

TEST_F(AudioTest, MixerHasItsGroupsAndMasterParameter) {
    EXPECT_EQ(mixer->name(), "Master");
    for (const char* g : {"UI", "SFX", "Music"}) EXPECT_FALSE(mixer->FindMatchingGroups(g).empty()) << g;
    EXPECT_TRUE(mixer->FindMatchingGroups("Voice").empty());
    // Starts at a value the parameter does not have, so the 0 checked below must come from
    // GetFloat.
    float db = 1;
    EXPECT_TRUE(mixer->GetFloat("Master Volume", db));
    EXPECT_FLOAT_EQ(db, 0);
    EXPECT_FALSE(mixer->SetFloat("Unknown", 0));
    EXPECT_EQ(au::AudioMixer::FromJson(nlohmann::ordered_json::array()), nullptr);
}

TEST_F(AudioTest, ClipsAreFoundByExactNameOnly) {
    EXPECT_NE(system->GetClip("click"), nullptr);
    EXPECT_EQ(system->GetClip("click"), system->GetClip("click.wav"));
    // In turn: wrong case, a file that is not a clip, a path leading out of the folder and back,
    // and a name with no file.
    for (const char* name : {"Click", "readme", "../audio/click", "nothing"})
        EXPECT_EQ(system->GetClip(name), nullptr) << name;
    EXPECT_EQ(system->ClipNames(), (std::vector<std::string>{"click", "win"}));
}

TEST_F(AudioTest, VoiceVolumeFollowsSourceGroupMasterAndMute) {
    auto ui = SourceIn("UI");
    auto music = SourceIn("Music");
    music->loop = true;
    music->clip = system->GetClip("win");
    // Voices are recorded in the order they start, so this click is index 0 and the music index 1.
    ui->PlayOneShot("click", 0.5f);
    music->Play();
    ASSERT_EQ(silent->Voices().size(), 2u);
    EXPECT_EQ(silent->Voices()[0].clip, "click");
    EXPECT_FLOAT_EQ(silent->Voices()[0].volume, 0.5f);
    EXPECT_FALSE(silent->Voices()[0].loop);
    // 10^(-6/20) = 0.501187; the master at 0 dB adds a factor of 1.
    EXPECT_NEAR(silent->Voices()[1].volume, 0.501187f, 1e-4);  // -6 dB group
    EXPECT_TRUE(silent->Voices()[1].loop);

    // Both voices have already started, so the change has to reach running voices and not just
    // later ones.
    mixer->SetFloat("Master Volume", -80);  // sound off
    EXPECT_FLOAT_EQ(silent->Voices()[0].volume, 0);
    EXPECT_FLOAT_EQ(silent->Voices()[1].volume, 0);
    mixer->SetFloat("Master Volume", 0);
    ui->SetMute(true);
    EXPECT_FLOAT_EQ(silent->Voices()[0].volume, 0);
    EXPECT_GT(silent->Voices()[1].volume, 0);
    ui->PlayOneShot("click");
    EXPECT_FLOAT_EQ(silent->Voices()[2].volume, 0);  // muted from the start

    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    ui->PlayOneShot("nothing");  // unknown: nothing plays
    // Two clicks and the music make three: stopping the music does not take its voice out of the
    // record.
    EXPECT_EQ(silent->Voices().size(), 3u);
}

// A long run of one-shots keeps a bounded record, and the looping music among them stays playing and
// follows the volume.
TEST_F(AudioTest, ALongRunOfSoundsKeepsABoundedRecordAndTheMusic) {
    auto ui = SourceIn("UI");
    auto music = SourceIn("Music");
    music->loop = true;
    music->clip = system->GetClip("win");
    music->Play();
    for (int i = 0; i < 5000; ++i) ui->PlayOneShot("click");
    // The bound leaves room for one voice beyond the constant, as the looping music started before
    // the clicks has to survive them.
    EXPECT_LE(silent->Voices().size(), au::SilentAudioBackend::kKeptVoices + 1);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(ui->isPlaying());  // the latest click
    mixer->SetFloat("Master Volume", -80);
    for (const auto& v : silent->Voices()) EXPECT_FLOAT_EQ(v.volume, 0) << v.clip;
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
}

TEST(AudioMixerResource, ShippedMasterMixerHasTheGameGroups) {
    const auto path = std::filesystem::path(TESSALINE_SOURCE_DIR) / "content/resources/Audio/Master.json";
    std::ifstream in(path);
    auto mixer = au::AudioMixer::FromJson(nlohmann::ordered_json::parse(in));
    ASSERT_NE(mixer, nullptr);
    for (const char* g : {"UI", "SFX", "Music"}) EXPECT_EQ(mixer->FindMatchingGroups(g).size(), 1u) << g;
    float db = -1;
    EXPECT_TRUE(mixer->GetFloat(au::kMasterVolumeParameter, db));
    EXPECT_FLOAT_EQ(db, 0.0f);
}

TEST(AudioBackend, DummyDriverGivesTheSilentBackend) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = au::CreateAudioBackend();
    EXPECT_TRUE(backend->IsSilent());
    EXPECT_TRUE(au::CreateAudioBackend(false)->IsSilent());
}

// An audio device that cannot be opened leaves the other SDL subsystems as it found them: the window's event
// queue stays open however often the game (re)starts without sound.
TEST(AudioBackend, AFailedOpenLeavesTheEventSubsystemInitialised) {
    // SDL counts the users of a subsystem. The test holds one reference to events, so a failed
    // open that gave back more than it took would close the queue here, and three rounds would add
    // up such a loss.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    for (int start = 0; start < 3; ++start) EXPECT_TRUE(au::CreateAudioBackend()->IsSilent());
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS) & SDL_INIT_EVENTS, 0u);
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    // Pushing and polling each return 1 only with a working queue, which says more than the init
    // flag alone.
    EXPECT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_EQ(SDL_PollEvent(&event), 1);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
