#pragma once
// Short sounds through three sources ("UI", "SFX", looping "Music") routed into the groups of the built-in
// mixer "Audio/Master"; clips are found by text in the built-in pack "Audio/Sfx Pack". Key-value entry
// "sound_enabled": 0 or absent = sound on, anything else = off; read again on every EnableSound().
// Initialize() never throws: a missing mixer, group or pack is logged and leaves the service silent, and a
// clash in the pack keeps the first mapping. A clip text the map lacks plays nothing (warned once per text).
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/device/audio_clip_pack.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/content/resources.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/initializable.hpp"
#include "engine/scene/math_types.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::app::device {

inline constexpr const char* kSoundEnabledKey = "sound_enabled";
inline constexpr const char* kMasterMixerPath = "Audio/Master";
inline constexpr const char* kSfxPackPath = "Audio/Sfx Pack";
inline constexpr float kMutedMasterVolumeDb = -80.0f;

namespace clip_ids {
inline constexpr const char* kAnswerCorrect = "Answer/Correct";
inline constexpr const char* kAnswerIncorrect = "Answer/Incorrect";
inline constexpr const char* kAnswerWordGroupMerge = "Answer/Word Group Merge";
}  // namespace clip_ids

class IAudioService {
public:
    virtual ~IAudioService() = default;
    virtual void PlayUiSfx(const AudioClipReference& audioClipReference) = 0;
    virtual void PlaySfx(const AudioClipReference& audioClipReference) = 0;
    // Plays on the UI source; an empty text returns quietly.
    virtual void PlaySfx(const std::string& audioClipId, float volume) = 0;
    virtual void EnableSound() = 0;
};

class AudioService : public IAudioService, public engine::di::IInitializable {
public:
    using Dependencies =
        engine::di::Deps<platform::storage::IKeyValueStore, engine::audio::AudioSystem, engine::content::Resources>;
    AudioService(std::shared_ptr<platform::storage::IKeyValueStore> store,
                 std::shared_ptr<engine::audio::AudioSystem> audio,
                 std::shared_ptr<engine::content::Resources> resources);

    void Initialize() override;

    void PlayUiSfx(const AudioClipReference& audioClipReference) override;
    void PlaySfx(const AudioClipReference& audioClipReference) override;
    void PlaySfx(const std::string& audioClipId, float volume) override;
    void EnableSound() override;

    // A one-shot on a source of its own on the SFX group, released after the clip's length times the time
    // scale (at least 0.01) of game time. The mixer is 2D: `at` does not change the sound.
    void PlaySfxAtPoint(const AudioClipReference& audioClipReference, engine::scene::Vector3 at, float volume);

    // Null until Initialize created them (or when the mixer or group was missing).
    const std::shared_ptr<engine::audio::AudioSource>& UiSource() const { return _uiSource; }
    const std::shared_ptr<engine::audio::AudioSource>& SfxSource() const { return _sfxSource; }
    const std::shared_ptr<engine::audio::AudioSource>& MusicSource() const { return _musicSource; }
    const std::shared_ptr<engine::audio::AudioMixer>& Mixer() const { return _mixer; }
    // Clip text -> clip name in the audio system.
    const std::map<std::string, std::string>& ClipMap() const { return _audioClipContainer; }

private:
    bool CreateSources();
    void FillClipMap();
    void Play(const std::shared_ptr<engine::audio::AudioSource>& source, const std::string& id, float volume);

    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<engine::audio::AudioSystem> _audio;
    std::shared_ptr<engine::content::Resources> _resources;
    std::shared_ptr<engine::audio::AudioMixer> _mixer;
    std::shared_ptr<engine::audio::AudioSource> _uiSource;
    std::shared_ptr<engine::audio::AudioSource> _sfxSource;
    std::shared_ptr<engine::audio::AudioSource> _musicSource;
    std::map<std::string, std::string> _audioClipContainer;
    std::set<std::string> _warnedIds;
};

}  // namespace tessaline::app::device
