#pragma once

// What the player save asks of the level loader. The word game core's loader implements it.

#include <string>

#include "app/content/level_records.hpp"

namespace tessaline::app::save {

class ILevelLoaderState {
public:
    virtual ~ILevelLoaderState() = default;
    // True while a level record is loaded.
    virtual bool HasLevelLoaded() const = 0;
    // The loaded level record; null when none is loaded.
    virtual levels::LevelInfoPtr LevelInfo() const = 0;
    // The id at that place of the sequence of that level type (a generated id past the end of the default one).
    virtual std::string GetLevelId(levels::LevelType type, int index) = 0;
    // Whether the id answered by the last GetLevelId for a default level was generated.
    virtual bool IsGenerated() const = 0;
};

}  // namespace tessaline::app::save
