#pragma once
// Where sound goes: SDL2_mixer on a real device, or a silent backend that only records (no device, tests).
// Voices are the backend's playing instances; volumes are linear gains in [0, 1]. Main thread only.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tessaline::engine::audio {

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    virtual bool IsSilent() const = 0;
    // Decoded clip data (opaque to callers) and its length in seconds; null when the file cannot be decoded.
    virtual std::shared_ptr<void> LoadClip(const std::filesystem::path& file, float* lengthSeconds) = 0;
    // A voice id, or -1 when nothing could play.
    virtual int Play(const std::shared_ptr<void>& clip, const std::string& clipName, float volume, bool loop) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
};

// Records what it was asked to play; a voice "plays" for its clip's length (looping voices until stopped)
// but never ends on its own here: call Finish() to end voices in tests. Only the last kKeptVoices voices that do
// not loop are kept (an older one counts as ended), and ended voices are dropped as new ones come, so a long run
// keeps no record per sound played.
class SilentAudioBackend final : public IAudioBackend {
public:
    struct Voice {
        int id;
        std::string clip;
        float volume;
        bool loop;
        bool playing;
    };

    static constexpr std::size_t kKeptVoices = 64;

    bool IsSilent() const override { return true; }
    std::shared_ptr<void> LoadClip(const std::filesystem::path& file, float* lengthSeconds) override;
    int Play(const std::shared_ptr<void>& clip, const std::string& clipName, float volume, bool loop) override;
    void SetVolume(int voice, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;

    // The voices kept, oldest first.
    const std::vector<Voice>& Voices() const { return voices_; }
    void Finish(int voice) { Stop(voice); }

private:
    Voice* Find(int voice);
    const Voice* Find(int voice) const;

    std::vector<Voice> voices_;  // by id, ascending
    int nextId_ = 0;
};

// Opens the audio device through SDL2_mixer. Null when SDL_AUDIODRIVER is "dummy", when `allowDevice` is
// false, or when no device opens (logged); callers then use a SilentAudioBackend.
std::unique_ptr<IAudioBackend> TryOpenSdlMixerBackend(bool allowDevice = true);
// The SDL backend when a device opens, else the silent one.
std::unique_ptr<IAudioBackend> CreateAudioBackend(bool allowDevice = true);

}  // namespace tessaline::engine::audio
