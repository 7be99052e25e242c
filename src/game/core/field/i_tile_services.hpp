#pragma once
// ITileServices: the look-ups a word tile makes of the game: sound effects and category icons. Main loop only.
#include <string>

namespace tessaline::game::field {

class ITileServices {
public:
    virtual ~ITileServices() = default;

    // Plays a sound effect by id at a volume; an unknown id is logged, never thrown.
    virtual void PlaySfx(const std::string& clipId, float volume) = 0;
    // Icon (sprite name) of a category (WordsGroupIconSettingsConfig.GetGroupIcon); empty: no icon.
    virtual std::string GetGroupIcon(const std::string& category) const = 0;
};

// The least form: silent tiles without category icons.
class NoTileServices : public ITileServices {
public:
    void PlaySfx(const std::string&, float) override {}
    std::string GetGroupIcon(const std::string&) const override { return {}; }
};

}  // namespace tessaline::game::field
