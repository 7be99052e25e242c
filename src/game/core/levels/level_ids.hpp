#pragma once
// Level ids the loader derives: the two tutorial ids and the name-based ids of generated levels.
#include <string>

namespace tessaline::levels {

inline constexpr const char* kNewTutorialLevelId = "66f7ccb7-73b5-4066-8332-85f7a0f6d88d-66f7ccb7";
inline constexpr const char* kTutorialLevelId = "9b3c41a8-ff0b-4ca3-96b1-01059d845aca";
inline constexpr const char* kGeneratedLevelNamespace = "c301a6d4-1e85-4de4-9450-0b6b259a120f";

inline const char* TutorialLevelId(bool newTutorial) { return newTutorial ? kNewTutorialLevelId : kTutorialLevelId; }

// UUID version 5 of the generated-level namespace and the index in decimal, lower-case 8-4-4-4-12; the same on
// every device.
std::string GeneratedLevelId(int levelIndex);

}  // namespace tessaline::levels
