/*
 * Reads clips from JSON, dropping an unusable track or event with a warning while keeping the rest
 * of its clip. ListFromJson finds the array and calls FromJson per element. FromJson reads tracks
 * first, then the length, then events, because the latest track end is the default length and the
 * length is the default event time.
 */
#include "engine/anim/animation_clip.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace tessaline::engine::anim {
namespace {

// An array's size becomes count, so [1, 0.5] gives count 2 with the last two slots 0. An empty
// array, one longer than four or one holding a non-number gives nullopt.
std::optional<PropertyValue> ReadValue(const nlohmann::json& j) {
    if (j.is_number()) return PropertyValue{{j.get<float>(), 0, 0, 0}, 1};
    if (j.is_array() && !j.empty() && j.size() <= 4) {
        PropertyValue p;
        p.count = static_cast<int>(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return std::nullopt;
            p.v[i] = j[i].get<float>();
        }
        return p;
    }
    return std::nullopt;
}

// Negative times are raised to 0; a missing or non-numeric key gives the fallback unchanged.
float ReadSeconds(const nlohmann::json& j, const char* key, float fallback) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    return std::max(0.0f, it->get<float>());
}

}  // namespace

std::optional<AnimationClip> AnimationClip::FromJson(const nlohmann::json& json) {
    if (!json.is_object() || !json.contains("name") || !json["name"].is_string() ||
        json["name"].get<std::string>().empty()) {
        spdlog::warn("Animation clip without a name skipped");
        return std::nullopt;
    }
    AnimationClip clip;
    clip.name = json["name"].get<std::string>();
    clip.loop = json.value("loop", false);
    clip.unscaledTime = json.value("update", std::string("scaled")) == "unscaled";
    float end = 0.0f;
    if (auto tracks = json.find("tracks"); tracks != json.end() && tracks->is_array()) {
        for (const auto& t : *tracks) {
            if (!t.is_object() || !t.contains("property") || !t["property"].is_string() || !t.contains("to")) {
                spdlog::warn("Animation clip \"{}\": a track without property or target skipped", clip.name);
                continue;
            }
            AnimationTrack track;
            track.property = t["property"].get<std::string>();
            const auto to = ReadValue(t["to"]);
            if (!to) {
                spdlog::warn("Animation clip \"{}\": track \"{}\" has a bad \"to\"", clip.name, track.property);
                continue;
            }
            track.to = *to;
            if (t.contains("from")) {
                track.from = ReadValue(t["from"]);
                // A missing "from" never gets here and leaves the optional empty. This catches one
                // that is present but unreadable or of another size than "to": from 0 with to [1,
                // 1] drops the track.
                if (!track.from || track.from->count != track.to.count) {
                    spdlog::warn("Animation clip \"{}\": track \"{}\" has a bad \"from\"", clip.name, track.property);
                    continue;
                }
            }
            track.duration = ReadSeconds(t, "duration", 0.0f);
            track.delay = ReadSeconds(t, "delay", 0.0f);
            const std::string easeName = t.value("ease", std::string("Linear"));
            if (auto ease = tween::ParseEase(easeName)) {
                track.ease = *ease;
            } else {
                spdlog::warn("Animation clip \"{}\": unknown ease \"{}\", using Linear", clip.name, easeName);
            }
            // Delay counts toward the end: a 0.25 s track delayed by 0.5 s and an undelayed 0.6 s
            // track give 0.75. Skipped tracks do not reach this line and add nothing.
            end = std::max(end, track.delay + track.duration);
            clip.tracks.push_back(std::move(track));
        }
    }
    // An authored length wins even when it is shorter than the tracks.
    clip.length = ReadSeconds(json, "length", end);
    if (auto events = json.find("events"); events != json.end() && events->is_array()) {
        for (const auto& e : *events) {
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
                spdlog::warn("Animation clip \"{}\": an event without a name skipped", clip.name);
                continue;
            }
            // Needs the length settled above. An authored time past the length is kept as it is.
            clip.events.push_back({e["name"].get<std::string>(), ReadSeconds(e, "time", clip.length)});
        }
    }
    return clip;
}

std::vector<AnimationClip> AnimationClip::ListFromJson(const nlohmann::json& json) {
    const nlohmann::json* list = &json;
    if (json.is_object() && json.contains("clips")) list = &json["clips"];
    std::vector<AnimationClip> out;
    // An object without "clips" is still what list points to here, so it fails this test and gives
    // an empty result.
    if (!list->is_array()) return out;
    for (const auto& c : *list) {
        if (auto clip = FromJson(c)) out.push_back(std::move(*clip));
    }
    return out;
}

}  // namespace tessaline::engine::anim
