/*
 * Plays sound effects by clip id or name through mixer groups. Initialize loads the mixer and
 * creates the UI, SFX and music sources, applies the stored mute setting, then fills the map from
 * key to clip name. The play calls look their key up in that map and fetch the clip from the audio
 * system; most share the long-lived sources, while PlaySfxAtPoint makes a source for each call and
 * a detached task stops it later.
 */
#include "app/device/audio_service.hpp"

#include <algorithm>

#include "engine/core/bounded_json.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::app::device {
namespace logging = foundation::logging;
namespace audio = engine::audio;

namespace {
auto Log() { return logging::LogManager::GetLogger<AudioService>(); }

// Holds the source until the delay ends (or the loop shuts down), then stops it.
engine::tasks::Task<void> ReleaseAfter(std::shared_ptr<audio::AudioSource> source, int milliseconds) {
    // A delay that ends with an exception must still reach Stop, so the exception is swallowed.
    // The source is a by-value parameter, so the coroutine keeps it alive while it waits.
    try {
        co_await engine::tasks::Delay(milliseconds);
    } catch (...) {
    }
    source->Stop();
}
}  // namespace

AudioService::AudioService(std::shared_ptr<platform::storage::IKeyValueStore> store,
                           std::shared_ptr<audio::AudioSystem> audio,
                           std::shared_ptr<engine::content::Resources> resources)
    : _store(std::move(store)), _audio(std::move(audio)), _resources(std::move(resources)) {}

// The sources must exist before EnableSound can mute them. If they cannot be made, the clip map
// stays empty and later Play calls find no clip.
void AudioService::Initialize() {
    if (!CreateSources()) return;
    EnableSound();
    FillClipMap();
}

bool AudioService::CreateSources() {
    auto asset = _resources ? _resources->Load<engine::content::JsonAsset>(kMasterMixerPath) : nullptr;
    if (asset) _mixer = audio::AudioMixer::FromJson(asset->Json());
    if (!_mixer || !_audio) {
        logging::LogError(Log(), "\"Master\" mixer not found!");
        return false;
    }
    _audio->AddMixer(_mixer);
    struct Slot {
        const char* group;
        const char* label;
        bool loop;
        std::shared_ptr<audio::AudioSource>* source;
    };
    // Ties each mixer group to the member that receives its source; only music loops. The label is
    // used just for the error text.
    const Slot slots[] = {
        {"UI", "UI", false, &_uiSource}, {"SFX", "Sfx", false, &_sfxSource}, {"Music", "Music", true, &_musicSource}};
    for (const auto& slot : slots) {
        auto groups = _mixer->FindMatchingGroups(slot.group);
        if (groups.empty()) {
            logging::LogError(Log(), std::string("\"") + slot.label + "\" mixer group not found!");
            return false;
        }
        auto source = _audio->CreateSource();
        source->loop = slot.loop;
        source->playOnAwake = false;
        source->outputAudioMixerGroup = groups.front();
        *slot.source = std::move(source);
    }
    return true;
}

void AudioService::FillClipMap() {
    auto asset = _resources ? _resources->Load<engine::content::JsonAsset>(kSfxPackPath) : nullptr;
    if (!asset) {
        logging::LogError(Log(), "\"Sfx Pack\" clip pack not found!");
        return;
    }
    const auto pack = AudioClipPack::FromJson(engine::ParseJson(asset->Json().dump()));
    // A failed check is only logged here, unlike in the pack's own map getters, which throw. The
    // entries are still added, so one bad name does not silence the rest.
    if (auto failure = pack.Check(); !failure.empty()) logging::LogError(Log(), "{0}", failure);
    // By id, then by name. An entry whose id is its own name is added once; a text that two entries
    // claim keeps the first one.
    auto add = [&](const AudioClipPackEntry& entry, const std::string& key) {
        if (key.empty()) return;
        auto [it, added] = _audioClipContainer.emplace(key, entry.audioClip);
        // Stays quiet when an entry whose id equals its name repeats a mapping to the same clip,
        // since nothing is lost. Any other clash is logged.
        if (!added && !(key == entry.id && key == entry.name && it->second == entry.audioClip))
            logging::LogError(Log(), "AudioClipPack \"{0}\" maps \"{1}\" more than once; the first clip is kept.",
                              pack.name, key);
    };
    // All ids go in before any name, so an id wins over another entry's name. With {name "B", id
    // "a"} followed by {name "x", id "B"}, the key "B" plays the second entry's clip.
    for (const auto& e : pack.entries) add(e, e.id);
    for (const auto& e : pack.entries)
        if (e.name != e.id) add(e, e.name);
}

void AudioService::EnableSound() {
    // Despite the key's name, a non-zero value means sound is off. A missing value or a missing
    // store reads as 0, so sound is on by default.
    const bool off = _store && _store->GetInt(kSoundEnabledKey, 0) != 0;
    if (_mixer) _mixer->SetFloat(audio::kMasterVolumeParameter, off ? kMutedMasterVolumeDb : 0.0f);
    // Sources that were not created are null and skipped. Calling this again after the stored
    // value changes applies the new state.
    for (auto* source : {&_uiSource, &_sfxSource, &_musicSource})
        if (*source) (*source)->SetMute(off);
}

void AudioService::PlayUiSfx(const AudioClipReference& audioClipReference) {
    Play(_uiSource, audioClipReference.Id(), audioClipReference.Volume());
}

void AudioService::PlaySfx(const AudioClipReference& audioClipReference) {
    Play(_sfxSource, audioClipReference.Id(), audioClipReference.Volume());
}

void AudioService::PlaySfx(const std::string& audioClipId, float volume) {
    if (audioClipId.empty()) return;
    // Goes through the UI source, unlike the overload above, so these sounds follow the UI mixer
    // group.
    Play(_uiSource, audioClipId, volume);
}

void AudioService::Play(const std::shared_ptr<audio::AudioSource>& source, const std::string& id, float volume) {
    const auto it = _audioClipContainer.find(id);
    if (it == _audioClipContainer.end()) {
        // insert succeeds only the first time, so a sound requested repeatedly warns once per id.
        if (_warnedIds.insert(id).second)
            logging::LogWarning(Log(), "AudioService: no clip under \"{0}\"; nothing played.", id);
        return;
    }
    if (!source || !_audio) return;
    auto clip = _audio->GetClip(it->second);
    if (clip) source->PlayOneShot(clip, volume);
}

void AudioService::PlaySfxAtPoint(const AudioClipReference& audioClipReference, engine::scene::Vector3 at,
                                  float volume) {
    (void)at;
    // An unknown id is silent here, without the warning that Play gives.
    const auto it = _audioClipContainer.find(audioClipReference.Id());
    if (it == _audioClipContainer.end() || !_audio) return;
    auto clip = _audio->GetClip(it->second);
    if (!clip) return;
    auto source = _audio->CreateSource();
    source->clip = clip;
    // Borrows the group of the SFX source so mixer settings for effects apply here too; without
    // that source the clip plays with no group.
    source->outputAudioMixerGroup = _sfxSource ? _sfxSource->outputAudioMixerGroup : nullptr;
    source->SetVolume(volume);
    source->Play();
    auto* loop = engine::loop::FrameLoop::Current();
    // Without a running loop the scale counts as 1, and the floor of 0.01 keeps a paused game from
    // giving a zero delay.
    const float timeScale = std::max(loop ? loop->GetTime().timeScale() : 1.0f, 0.01f);
    // A clip of 0.5 s at scale 1 is held for 500 ms. The length comes from the separate clip
    // pointer, so moving the source in the same call is harmless.
    ReleaseAfter(std::move(source), static_cast<int>(clip->length() * timeScale * 1000.0f)).Forget();
}

}  // namespace tessaline::app::device
