/*
 * Implements sound output twice behind one interface: through SDL2_mixer channels, or as a record
 * of what was asked for. CreateAudioBackend tries the device first and falls back to the silent
 * kind, so its caller gets a backend either way. LoadClip's opaque pointer goes to Play on the
 * same backend, and the number Play returns names the voice in later calls. Silent ids keep
 * growing, while SDL voices are channel numbers that later sounds use again.
 */
#include "engine/audio/audio_backend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace tessaline::engine::audio {

// --- silent ---

std::shared_ptr<void> SilentAudioBackend::LoadClip(const std::filesystem::path& file, float* lengthSeconds) {
    // Nothing is decoded: a file that opens counts as a clip, with length 0 and its file name as
    // the data.
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    if (lengthSeconds) *lengthSeconds = 0.0f;
    return std::make_shared<std::string>(file.filename().string());
}

int SilentAudioBackend::Play(const std::shared_ptr<void>& clip, const std::string& clipName, float volume, bool loop) {
    if (!clip) return -1;
    // Ended voices go first, so the limit below counts only voices still playing.
    std::erase_if(voices_, [](const Voice& v) { return !v.playing; });
    if (!loop) {
        std::size_t oneShots = 0;
        for (const Voice& v : voices_) oneShots += v.loop ? 0 : 1;
        // Drops the oldest one-shots until the new one fits: with 64 kept, one goes and the new
        // voice makes 64 again. Loops are stepped over and do not count, since they last until
        // stopped.
        for (auto it = voices_.begin(); oneShots >= kKeptVoices && it != voices_.end();) {
            if (it->loop) {
                ++it;
                continue;
            }
            it = voices_.erase(it);
            --oneShots;
        }
    }
    const int id = nextId_++;
    voices_.push_back({id, clipName, volume, loop, true});
    return id;
}

// The binary search relies on ids that grow, voices appended at the end and erasures that keep the
// order. Null for an id that was dropped or never given. The pointer holds only until Play next
// changes the list.
SilentAudioBackend::Voice* SilentAudioBackend::Find(int voice) {
    auto it = std::lower_bound(voices_.begin(), voices_.end(), voice, [](const Voice& v, int id) { return v.id < id; });
    return it != voices_.end() && it->id == voice ? &*it : nullptr;
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(int voice) const {
    return const_cast<SilentAudioBackend*>(this)->Find(voice);
}

void SilentAudioBackend::SetVolume(int voice, float volume) {
    if (Voice* v = Find(voice)) v->volume = volume;
}

void SilentAudioBackend::Stop(int voice) {
    if (Voice* v = Find(voice)) v->playing = false;
}

bool SilentAudioBackend::IsPlaying(int voice) const {
    const Voice* v = Find(voice);
    return v && v->playing;
}

// --- SDL2_mixer ---

namespace {

// Usable once Open has returned true; TryOpenSdlMixerBackend discards an instance whose Open
// failed.
class SdlMixerBackend final : public IAudioBackend {
public:
    SdlMixerBackend() = default;
    // Closes only what Open opened: each SDL_QuitSubSystem beyond the inits also takes a reference off the
    // event subsystem, and the window would then get no events.
    ~SdlMixerBackend() override {
        if (!open_) return;
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            spdlog::warn("Audio: SDL audio init failed ({}); sound is off", SDL_GetError());
            return false;
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            spdlog::warn("Audio: no audio device ({}); sound is off", Mix_GetError());
            // Undone here because open_ is still false, so the destructor will not do it.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        open_ = true;
        Mix_AllocateChannels(32);
        // Asks for the format really in use, which may differ from the one requested, because
        // LoadClip works out lengths from it.
        Mix_QuerySpec(&frequency_, &format_, &channels_);
        return true;
    }

    bool IsSilent() const override { return false; }

    std::shared_ptr<void> LoadClip(const std::filesystem::path& file, float* lengthSeconds) override {
        Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
        if (!chunk) {
            spdlog::warn("Audio: cannot decode {} ({})", file.string(), Mix_GetError());
            return nullptr;
        }
        if (lengthSeconds) {
            // The loaded chunk is already converted to the device format, so its byte count is
            // divided by that format's rate. For 16-bit stereo at 44100 Hz this value is 4, and
            // 176400 bytes come to 1 second.
            const int bytesPerSample = (SDL_AUDIO_BITSIZE(format_) / 8) * std::max(channels_, 1);
            *lengthSeconds = frequency_ > 0 && bytesPerSample > 0
                                 ? static_cast<float>(chunk->alen) / static_cast<float>(bytesPerSample * frequency_)
                                 : 0.0f;
        }
        return std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
    }

    int Play(const std::shared_ptr<void>& clip, const std::string&, float volume, bool loop) override {
        if (!clip) return -1;
        // The first -1 picks a free channel, and the call fails when there is none. The last
        // argument counts extra repeats: -1 loops forever, 0 plays once.
        const int channel = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(clip.get()), loop ? -1 : 0);
        if (channel < 0) return -1;
        // Set on each play because a channel keeps the volume of the sound before it.
        Mix_Volume(channel, ToMixVolume(volume));
        // Indexed by channel and grown on demand. A slot holds its clip after the sound ends,
        // until another sound takes the channel.
        if (channel >= static_cast<int>(playingClips_.size())) playingClips_.resize(channel + 1);
        playingClips_[channel] = clip;  // keeps the chunk alive while it plays
        return channel;
    }
    void SetVolume(int voice, float volume) override {
        if (voice >= 0) Mix_Volume(voice, ToMixVolume(volume));
    }
    void Stop(int voice) override {
        if (voice >= 0) Mix_HaltChannel(voice);
    }
    bool IsPlaying(int voice) const override { return voice >= 0 && Mix_Playing(voice) != 0; }

private:
    // Adding 0.5 before the cast rounds to the nearest step: with a maximum of 128, a gain of 0.7
    // gives 89.6 and so 90.
    static int ToMixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

    bool open_ = false;
    int frequency_ = 0;
    Uint16 format_ = 0;
    int channels_ = 0;
    std::vector<std::shared_ptr<void>> playingClips_;
};

}  // namespace

std::unique_ptr<IAudioBackend> TryOpenSdlMixerBackend(bool allowDevice) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Decided before SDL is touched, as the dummy driver could open normally and then play to
    // nowhere.
    if (!allowDevice || (driver && std::strcmp(driver, "dummy") == 0)) return nullptr;
    auto backend = std::make_unique<SdlMixerBackend>();
    if (!backend->Open()) return nullptr;
    return backend;
}

std::unique_ptr<IAudioBackend> CreateAudioBackend(bool allowDevice) {
    if (auto sdl = TryOpenSdlMixerBackend(allowDevice)) return sdl;
    return std::make_unique<SilentAudioBackend>();
}

}  // namespace tessaline::engine::audio
