#pragma once
// Forward declarations of the player save (user.hpp) and the records it hands out, for headers that only name
// them (dependency lists, pointers, references).
namespace tessaline::app::save {

class User;
struct UserSignals;
class LevelProgress;
struct FailShowedInfo;
class BonusLevelSaveData;
class DailyChallengeData;
class ScoreData;

}  // namespace tessaline::app::save
