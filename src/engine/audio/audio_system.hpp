#pragma once
// Clips, sources and mixers over one backend.
// Clips: the files directly in the clips folder (content/audio), looked up by exact file name or by name
// without extension; loaded once and kept. Sources route into a mixer group; a played voice's volume is
// (one-shot scale) x source volume x group gain x master gain, or 0 while the source is muted, and is
// re-applied when any of those change. Main thread only.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_mixer.hpp"

namespace tessaline::engine::audio {

class AudioSystem;

class AudioClip {
public:
    AudioClip(std::string name, float length, std::shared_ptr<void> data)
        : name_(std::move(name)), length_(length), data_(std::move(data)) {}
    const std::string& name() const { return name_; }
    float length() const { return length_; }
    const std::shared_ptr<void>& Data() const { return data_; }

private:
    std::string name_;
    float length_;
    std::shared_ptr<void> data_;
};

class AudioSource {
public:
    explicit AudioSource(AudioSystem* system) : system_(system) {}

    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
    bool loop = false;
    bool playOnAwake = false;

    bool mute() const { return mute_; }
    void SetMute(bool mute);
    float volume() const { return volume_; }
    void SetVolume(float volume);

    // Plays `clip` (looping when `loop`), replacing what this source played with Play before.
    void Play();
    // Plays a clip once over whatever plays (volumeScale multiplies the source volume). A null clip: nothing.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    // By clip name (see AudioSystem::GetClip); an unknown name plays nothing (logged).
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
    // Stops every voice of this source.
    void Stop();
    bool isPlaying() const;

private:
    friend class AudioSystem;
    struct Voice {
        int id;
        float scale;
    };
    float Gain(float scale) const;
    void ApplyVolumes();
    void ForgetEnded();

    AudioSystem* system_;
    bool mute_ = false;
    float volume_ = 1.0f;
    int mainVoice_ = -1;
    std::vector<Voice> voices_;
};

class AudioSystem {
public:
    AudioSystem(std::unique_ptr<IAudioBackend> backend, std::filesystem::path clipsFolder);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    IAudioBackend& Backend() { return *backend_; }
    bool IsSilent() const { return backend_->IsSilent(); }

    // The clip of that name, loaded on first use; null (logged) when there is none or it cannot be decoded.
    std::shared_ptr<AudioClip> GetClip(const std::string& name);
    std::vector<std::string> ClipNames() const;

    std::shared_ptr<AudioSource> CreateSource();
    // Registers a mixer so that its volume changes reach the playing voices.
    void AddMixer(const std::shared_ptr<AudioMixer>& mixer);
    // Re-applies every voice's volume.
    void Refresh();

private:
    friend class AudioSource;

    std::unique_ptr<IAudioBackend> backend_;
    std::map<std::string, std::filesystem::path> clipFiles_;
    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
    std::vector<std::weak_ptr<AudioSource>> sources_;
    std::vector<std::shared_ptr<AudioMixer>> mixers_;
};

}  // namespace tessaline::engine::audio
