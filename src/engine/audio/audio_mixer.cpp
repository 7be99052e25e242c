/*
 * Turns decibel settings into linear gains and builds mixers from JSON. Gain is computed anew on
 * each call from the group's volume and the mixer's master parameter, and SetVolumeDb and SetFloat
 * notify the changed handler so that it can react. The mixer shares ownership of its groups, while
 * they hold a plain pointer back, so a group kept elsewhere must not have its gain read or volume
 * set once the mixer is gone.
 */
#include "engine/audio/audio_mixer.hpp"

#include <spdlog/spdlog.h>

#include <cmath>

namespace tessaline::engine::audio {

// Each 20 dB is a factor of ten: -20 gives 0.1 and -6 about 0.5. At -80 the formula would still
// give 0.0001, so the cut makes full silence reachable.
float DecibelsToLinear(float decibels) {
    if (decibels <= -80.0f) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

void AudioMixerGroup::SetVolumeDb(float db) {
    volumeDb_ = db;
    // Comes after the store, so a handler that reads Gain sees the new volume.
    if (mixer_) mixer_->NotifyChanged();
}

float AudioMixerGroup::Gain() const { return DecibelsToLinear(volumeDb_) * (mixer_ ? mixer_->MasterGain() : 1.0f); }

std::shared_ptr<AudioMixer> AudioMixer::FromJson(const nlohmann::ordered_json& description) {
    if (!description.is_object()) {
        spdlog::error("Audio mixer description is not an object");
        return nullptr;
    }
    auto mixer = std::make_shared<AudioMixer>(description.value("name", std::string("Master")));
    if (auto groups = description.find("groups"); groups != description.end() && groups->is_array()) {
        for (const auto& g : *groups) {
            // A plain name starts at 0 dB. Entries of neither accepted form are passed over
            // without a log.
            if (g.is_string()) {
                mixer->AddGroup(g.get<std::string>());
            } else if (g.is_object() && g.contains("name") && g["name"].is_string()) {
                auto group = mixer->AddGroup(g["name"].get<std::string>());
                if (g.contains("volume") && g["volume"].is_number()) group->SetVolumeDb(g["volume"].get<float>());
            }
        }
    }
    if (auto params = description.find("exposedParameters"); params != description.end() && params->is_object()) {
        for (const auto& [name, value] : params->items()) {
            if (value.is_number()) mixer->ExposeParameter(name, value.get<float>());
        }
    }
    return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name) {
    // Names are not checked for duplicates: adding one twice makes two groups, and
    // FindMatchingGroups returns both.
    auto group = std::make_shared<AudioMixerGroup>(name, this);
    groups_.push_back(group);
    return group;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(const std::string& subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    if (subPath.empty()) return out;
    for (const auto& g : groups_) {
        if (g->name() == subPath) out.push_back(g);
    }
    for (const auto& g : groups_) {
        // The inequality keeps exact matches from being listed twice. With groups "UI Loud" and
        // "UI", asking for "UI" gives "UI" first.
        if (g->name() != subPath && g->name().find(subPath) != std::string::npos) out.push_back(g);
    }
    return out;
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
    const auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    it->second = value;
    NotifyChanged();
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
    const auto it = parameters_.find(name);
    // The caller's value is left untouched on failure.
    if (it == parameters_.end()) return false;
    value = it->second;
    return true;
}

float AudioMixer::MasterGain() const {
    float db = 0.0f;
    return GetFloat(kMasterVolumeParameter, db) ? DecibelsToLinear(db) : 1.0f;
}

}  // namespace tessaline::engine::audio
