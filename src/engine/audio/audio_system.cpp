/*
 * Plays clips through one backend and keeps the volume of playing voices in step with their source
 * and mixer group. The system maps file names to paths once, at construction, then loads a clip
 * when it is first asked for and shares it afterwards. A source stores each started voice's id
 * with its one-shot scale, so the gain can be worked out again when mute, volume or a registered
 * mixer changes. The system holds sources weakly and they point back raw, so its destructor must
 * clear that pointer.
 */
#include "engine/audio/audio_system.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace tessaline::engine::audio {
namespace fs = std::filesystem;

// --- source ---

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyVolumes();
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolumes();
}

float AudioSource::Gain(float scale) const {
    if (mute_) return 0.0f;
    const float group = outputAudioMixerGroup ? outputAudioMixerGroup->Gain() : 1.0f;
    // The product is clamped, not only its factors: a scale of 2.0 at volume 0.75 without a group
    // gives 1.5 and is sent as 1.0.
    return std::clamp(scale * volume_ * group, 0.0f, 1.0f);
}

void AudioSource::ApplyVolumes() {
    if (!system_) return;
    auto& backend = *system_->backend_;
    std::erase_if(voices_, [&](const Voice& v) { return !backend.IsPlaying(v.id); });
    for (const auto& v : voices_) backend.SetVolume(v.id, Gain(v.scale));
}

// Voices that ended are forgotten before a new one is kept, so a source that plays for a long run holds only
// the ones still playing.
void AudioSource::ForgetEnded() {
    auto& backend = *system_->backend_;
    std::erase_if(voices_, [&](const Voice& v) { return !backend.IsPlaying(v.id); });
}

void AudioSource::Play() {
    if (!system_ || !clip) return;
    // The old main voice is stopped before ended voices are forgotten, so the same pass can drop
    // it from the list.
    if (mainVoice_ >= 0) system_->backend_->Stop(mainVoice_);
    ForgetEnded();
    mainVoice_ = system_->backend_->Play(clip->Data(), clip->name(), Gain(1.0f), loop);
    // A negative id means that no voice started, so nothing is tracked.
    if (mainVoice_ >= 0) voices_.push_back({mainVoice_, 1.0f});
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!system_ || !oneShot) return;
    ForgetEnded();
    const int id = system_->backend_->Play(oneShot->Data(), oneShot->name(), Gain(volumeScale), false);
    if (id >= 0) voices_.push_back({id, volumeScale});
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    if (!system_) return;
    PlayOneShot(system_->GetClip(clipName), volumeScale);
}

void AudioSource::Stop() {
    if (!system_) return;
    for (const auto& v : voices_) system_->backend_->Stop(v.id);
    voices_.clear();
    mainVoice_ = -1;
}

bool AudioSource::isPlaying() const {
    if (!system_) return false;
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return system_->backend_->IsPlaying(v.id); });
}

// --- system ---

AudioSystem::AudioSystem(std::unique_ptr<IAudioBackend> backend, fs::path clipsFolder)
    : backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()) {
    std::error_code ec;
    if (!fs::is_directory(clipsFolder, ec)) return;
    for (const auto& entry : fs::directory_iterator(clipsFolder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const auto ext = entry.path().extension().string();
        // The comparison is case-sensitive: "hit.wav" is listed, "hit.WAV" is skipped.
        if (ext != ".wav" && ext != ".ogg" && ext != ".mp3" && ext != ".flac") continue;
        clipFiles_.emplace(entry.path().filename().string(), entry.path());
        // emplace keeps the first entry for a key. With "hit.wav" and "hit.ogg" both full names
        // work, while "hit" means whichever file the directory listing gave first.
        clipFiles_.emplace(entry.path().stem().string(), entry.path());
    }
}

AudioSystem::~AudioSystem() {
    for (auto& weak : sources_) {
        if (auto s = weak.lock()) {
            // Stop comes before the pointer is cleared, because it does nothing without a system.
            s->Stop();
            s->system_ = nullptr;
        }
    }
    // The handlers capture this system, and a mixer may outlive it.
    for (auto& m : mixers_) m->SetChangedHandler(nullptr);
}

std::shared_ptr<AudioClip> AudioSystem::GetClip(const std::string& name) {
    const auto file = clipFiles_.find(name);
    if (file == clipFiles_.end()) {
        spdlog::warn("Audio: no clip named \"{}\"", name);
        return nullptr;
    }
    // Clips are kept by path, so "hit" and "hit.wav" share one loaded clip. A failed load is not
    // kept and is tried again on the next request.
    const std::string key = file->second.string();
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    float length = 0.0f;
    auto data = backend_->LoadClip(file->second, &length);
    if (!data) {
        spdlog::warn("Audio: clip \"{}\" could not be loaded", name);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(file->second.stem().string(), length, std::move(data));
    clips_[key] = clip;
    return clip;
}

std::vector<std::string> AudioSystem::ClipNames() const {
    std::vector<std::string> out;
    for (const auto& [name, path] : clipFiles_) {
        // Each file is mapped under two names; only the one without extension is listed.
        if (name == path.stem().string()) out.push_back(name);
    }
    return out;
}

std::shared_ptr<AudioSource> AudioSystem::CreateSource() {
    auto source = std::make_shared<AudioSource>(this);
    std::erase_if(sources_, [](const std::weak_ptr<AudioSource>& w) { return w.expired(); });
    sources_.push_back(source);
    return source;
}

void AudioSystem::AddMixer(const std::shared_ptr<AudioMixer>& mixer) {
    if (!mixer) return;
    mixers_.push_back(mixer);
    mixer->SetChangedHandler([this] { Refresh(); });
}

void AudioSystem::Refresh() {
    for (auto& weak : sources_) {
        if (auto s = weak.lock()) s->ApplyVolumes();
    }
}

}  // namespace tessaline::engine::audio
