#pragma once
// A named clip authored as tween recipes:
//   {"name": "Show", "length": 0.5, "loop": false, "update": "scaled" | "unscaled",
//    "tracks": [{"property": "alpha", "from": 0, "to": 1, "duration": 0.25, "delay": 0, "ease": "OutQuad"}],
//    "events": [{"name": "Shown", "time": 0.5}]}
// Values are a number or an array of up to four numbers; "from" may be left out (the property's value when
// the track starts). "length" defaults to the end of the last track; an event's "time" defaults to the
// length. Unknown eases read as Linear with a warning; malformed tracks and events are skipped with a warning.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_bindings.hpp"
#include "engine/tween/ease.hpp"

namespace tessaline::engine::anim {

struct AnimationTrack {
    std::string property;
    std::optional<PropertyValue> from;
    PropertyValue to;
    float duration = 0.0f;
    float delay = 0.0f;
    tween::Ease ease = tween::Ease::Linear;
};

struct AnimationEvent {
    std::string name;
    float time = 0.0f;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    bool unscaledTime = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    // Null (logged) when the clip has no name or is not an object.
    static std::optional<AnimationClip> FromJson(const nlohmann::json& json);
    // Clips from an array, or from an object of {"clips": [...]}.
    static std::vector<AnimationClip> ListFromJson(const nlohmann::json& json);
};

}  // namespace tessaline::engine::anim
