#pragma once
// A mixer: named groups and exposed parameters in decibels. "Master Volume" scales everything the mixer
// plays; each group has its own volume in dB. -80 dB and below is silence, 0 dB is unity gain. Description
// file (built-in resource "Audio/Master"):
//   {"name": "Master", "groups": ["UI", "SFX", "Music"], "exposedParameters": {"Master Volume": 0}}
// A group may also be {"name": "UI", "volume": -6}.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessaline::engine::audio {

inline constexpr const char* kMasterVolumeParameter = "Master Volume";

// 10^(dB/20), with -80 dB and below giving 0.
float DecibelsToLinear(float decibels);

class AudioMixer;

class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, AudioMixer* mixer) : name_(std::move(name)), mixer_(mixer) {}
    const std::string& name() const { return name_; }
    AudioMixer* audioMixer() const { return mixer_; }
    float VolumeDb() const { return volumeDb_; }
    void SetVolumeDb(float db);
    // Group gain times the mixer's master gain.
    float Gain() const;

private:
    std::string name_;
    AudioMixer* mixer_;
    float volumeDb_ = 0.0f;
};

class AudioMixer {
public:
    explicit AudioMixer(std::string name) : name_(std::move(name)) {}
    // Null (and a logged error) when the description is not an object.
    static std::shared_ptr<AudioMixer> FromJson(const nlohmann::ordered_json& description);

    const std::string& name() const { return name_; }
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name);
    // Groups whose name equals `subPath` first, then those whose name contains it.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(const std::string& subPath) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& Groups() const { return groups_; }

    void ExposeParameter(const std::string& name, float value) { parameters_[name] = value; }
    // False when the parameter is not exposed.
    bool SetFloat(const std::string& name, float value);
    bool GetFloat(const std::string& name, float& value) const;
    // Gain from "Master Volume" (1 when not exposed).
    float MasterGain() const;

    // Told after every volume change (the audio system re-applies voice volumes).
    void SetChangedHandler(std::function<void()> fn) { changed_ = std::move(fn); }
    void NotifyChanged() const {
        if (changed_) changed_();
    }

private:
    std::string name_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, float> parameters_;
    std::function<void()> changed_;
};

}  // namespace tessaline::engine::audio
