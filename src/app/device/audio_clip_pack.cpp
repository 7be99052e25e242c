/*
 * Reads clip packs and clip references from JSON and turns a pack into a lookup from id or name to
 * clip name. FromJson is lenient and returns what it could read, so consistency is tested later:
 * Check looks at the names, and BuildMap runs it before building either map and then rejects
 * repeated keys.
 */
#include "app/device/audio_clip_pack.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/exceptions.hpp"

namespace tessaline::app::device {
namespace {

// An absent or null member gives "" silently, and another type gives "" with a warning, so callers
// cannot tell these from a real empty text.
std::string TextMember(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) {
        spdlog::warn("AudioClipPack: member \"{}\" is not a text; read as empty", key);
        return {};
    }
    return it->get<std::string>();
}

std::map<std::string, std::string> BuildMap(const AudioClipPack& pack, bool byName) {
    if (auto failure = pack.Check(); !failure.empty()) throw engine::InvalidOperationException(failure);
    std::map<std::string, std::string> map;
    for (const auto& e : pack.entries) {
        const auto& key = byName ? e.name : e.id;
        // Check does not look at ids, so a repeated id is first caught here, when emplace refuses
        // the second entry. Two entries with empty ids collide in the same way.
        if (!map.emplace(key, e.audioClip).second)
            throw engine::InvalidOperationException("AudioClipPack \"" + pack.name + "\" contains the key \"" + key +
                                                    "\" more than once.");
    }
    return map;
}

}  // namespace

AudioClipPack AudioClipPack::FromJson(const nlohmann::json& json) {
    AudioClipPack pack;
    if (!json.is_object()) {
        spdlog::error("AudioClipPack: the description is not an object");
        return pack;
    }
    pack.name = TextMember(json, "name");
    auto entries = json.find("entries");
    if (entries == json.end() || !entries->is_array()) {
        spdlog::warn("AudioClipPack \"{}\": no \"entries\" array", pack.name);
        return pack;
    }
    for (const auto& e : *entries) {
        if (!e.is_object()) {
            spdlog::warn("AudioClipPack \"{}\": an entry that is not an object is skipped", pack.name);
            continue;
        }
        // Follows the field order of AudioClipPackEntry: name, audioClip, id. All three are
        // strings, so a swap would still compile.
        pack.entries.push_back({TextMember(e, "name"), TextMember(e, "audioClip"), TextMember(e, "id")});
    }
    return pack;
}

std::string AudioClipPack::Check() const {
    std::map<std::string, int> counts;
    std::vector<std::string> order;
    // Records each name at its first sighting, so the message lists repeats in pack order rather
    // than sorted. Names A, B, A, C, B, A give "A,\nB", each once.
    for (const auto& e : entries)
        if (counts[e.name]++ == 0) order.push_back(e.name);
    std::string repeated;
    for (const auto& n : order) {
        if (counts[n] < 2) continue;
        if (!repeated.empty()) repeated += ",\n";
        repeated += n;
    }
    // If the empty name is the only one repeated, the joined text is still empty, and the loop
    // below reports it instead.
    if (!repeated.empty()) return "AudioClipPack \"" + name + "\" contains duplicate names.\nNames:\n" + repeated;
    for (const auto& e : entries)
        if (e.name.empty()) return "AudioClipPack \"" + name + "\" contains entries with empty names.";
    return {};
}

std::map<std::string, std::string> AudioClipPack::GetAudioClipMap() const { return BuildMap(*this, false); }
std::map<std::string, std::string> AudioClipPack::GetAudioClipMapByName() const { return BuildMap(*this, true); }

// Each member is tested on its own, so a bad id does not lose the volume. A whole number such as 1
// is accepted as volume, and the range is not checked here.
AudioClipReference AudioClipReference::FromJson(const nlohmann::json& json) {
    AudioClipReference ref;
    if (!json.is_object()) return ref;
    if (auto it = json.find("audioClipPack"); it != json.end() && it->is_string()) ref.audioClipPack = *it;
    if (auto it = json.find("id"); it != json.end() && it->is_string()) ref.id = *it;
    if (auto it = json.find("volume"); it != json.end() && it->is_number()) ref.volume = it->get<float>();
    return ref;
}

}  // namespace tessaline::app::device
