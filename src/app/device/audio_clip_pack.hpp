#pragma once
// The clip pack (built-in resource "Audio/Sfx Pack") and clip references edited into screens.
//   {"name": "Sfx Pack", "entries": [{"name": "Answer/Correct", "id": "Answer/Correct", "audioClip": "correct"}]}
// `audioClip` names a clip of the audio system's clips folder (file name with or without extension).
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessaline::app::device {

struct AudioClipPackEntry {
    std::string name;
    std::string audioClip;
    std::string id;

    const std::string& Name() const { return name; }
    const std::string& Clip() const { return audioClip; }
    const std::string& Id() const { return id; }
};

struct AudioClipPack {
    std::string name;
    std::vector<AudioClipPackEntry> entries;

    // Entries that are not objects, and members that are not texts, are skipped with a warning.
    static AudioClipPack FromJson(const nlohmann::json& json);

    // Fails (engine::InvalidOperationException) when names repeat or are empty, with the message the checks
    // give; a repeated id also fails. Values are the entries' clip names.
    std::map<std::string, std::string> GetAudioClipMap() const;
    std::map<std::string, std::string> GetAudioClipMapByName() const;
    // The pack checks alone; the failure message, or "" when the pack is consistent.
    std::string Check() const;
};

struct AudioClipReference {
    std::string audioClipPack;  // editing aid only
    std::string id;
    float volume = 1.0f;

    const std::string& Id() const { return id; }
    float Volume() const { return volume; }

    // {"audioClipPack": "...", "id": "...", "volume": 1}; absent or mistyped members keep their defaults.
    static AudioClipReference FromJson(const nlohmann::json& json);
};

}  // namespace tessaline::app::device
