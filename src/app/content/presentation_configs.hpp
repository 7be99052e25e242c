#pragma once

// Authored configuration assets of the presentation: app settings, tile and combo colours, backgrounds,
// product ids, tutorial texts and queues, notification texts and category icons. Each is one JSON asset
// (content/config/<name>.json) read with its field names as keys; sprites are named by text.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/content/presentation_json.hpp"
#include "engine/core/bounded_json.hpp"

namespace tessaline::app::content {

using engine::scene::Color;
using engine::scene::Vector2;
using engine::scene::Vector3;
using save::Json;

// Reads an asset text into a record: a text that is not a JSON object, or a field of the wrong type, is an
// error (nullopt, reason in `error`).
template <class T>
std::optional<T> ReadConfigAsset(const std::string& text, std::string* error = nullptr) {
    Json j = engine::ParseJson<Json>(text);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    save::JsonReader reader;
    T value{};
    save::FillFromJson(j, value, reader);
    if (!reader.Ok()) {
        if (error) *error = reader.Problems().front();
        return std::nullopt;
    }
    return value;
}

struct AppConfig {
    using JsonRecordTag = void;
    enum class FrameRate : int { _30 = 30, _60 = 60 };
    enum class SleepTimeout : int { NeverSleep = -1, SystemSetting = -2 };

    FrameRate targetFrameRate = FrameRate::_60;
    SleepTimeout sleepTimeout = SleepTimeout::NeverSleep;
    bool multiTouchEnabled = false;

    // Hands the three values to the platform (the caller supplies how).
    void Initialize(const std::function<void(int frameRate, int sleepTimeout, bool multiTouch)>& apply) const {
        if (apply) apply(static_cast<int>(targetFrameRate), static_cast<int>(sleepTimeout), multiTouchEnabled);
    }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("targetFrameRate", s.targetFrameRate);
        v("sleepTimeout", s.sleepTimeout);
        v("multiTouchEnabled", s.multiTouchEnabled);
    }
};

struct GameplayWordConfig {
    using JsonRecordTag = void;
    Color selectedColor, incorrectColor, correctedColor, broomBoosterColor, defaultColor, textColor;

    const Color& SelectedColor() const { return selectedColor; }
    const Color& IncorrectColor() const { return incorrectColor; }
    const Color& CorrectedColor() const { return correctedColor; }
    const Color& BroomBoosterColor() const { return broomBoosterColor; }
    const Color& DefaultColor() const { return defaultColor; }
    const Color& TextColor() const { return textColor; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("selectedColor", s.selectedColor);
        v("incorrectColor", s.incorrectColor);
        v("correctedColor", s.correctedColor);
        v("broomBoosterColor", s.broomBoosterColor);
        v("defaultColor", s.defaultColor);
        v("textColor", s.textColor);
    }
};

struct ColorCategoryConfig {
    using JsonRecordTag = void;
    std::vector<Color> colors;
    const std::vector<Color>& GetColors() const { return colors; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("colors", s.colors);
    }
};

struct BackgroundColors {
    using JsonRecordTag = void;
    Color colorUp, colorDown;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("colorUp", s.colorUp);
        v("colorDown", s.colorDown);
    }
};

struct BackgroundSettings {
    using JsonRecordTag = void;
    std::vector<BackgroundColors> colors;

    // The entry at number, or the first entry when number is past the end; null for an empty list.
    const BackgroundColors* GetColors(int number) const;
    // A uniformly random index of the list (0 for an empty list); `draw(n)` answers a value in [0, n).
    int GetRandomColors(const std::function<int(int)>& draw) const;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("colors", s.colors);
    }
};

struct IAPProductIDConfig {
    using JsonRecordTag = void;
    std::string adsId, smallHintsPackId, bigHintsPackId;

    const std::string& AdsID() const { return adsId; }
    const std::string& SmallHintsPackID() const { return smallHintsPackId; }
    const std::string& BigHintsPackID() const { return bigHintsPackId; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("adsId", s.adsId);
        v("smallHintsPackId", s.smallHintsPackId);
        v("bigHintsPackId", s.bigHintsPackId);
    }
};

struct ComboColors {
    using JsonRecordTag = void;
    int combo = 0;
    Color color;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("combo", s.combo);
        v("color", s.color);
    }
};

struct ComboMultiplayer {
    using JsonRecordTag = void;
    int wordsCount = 0;
    int multiplayer = 0;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("wordsCount", s.wordsCount);
        v("multiplayer", s.multiplayer);
    }
};

struct FillValue {
    using JsonRecordTag = void;
    int comboValue = 0;
    float fillValue = 0;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("comboValue", s.comboValue);
        v("fillValue", s.fillValue);
    }
};

// Lookups search in order, the first match wins; with no match the last entry answers. An empty list answers
// the neutral value (transparent colour, fill 0, multiplier 1) instead of failing.
struct ComboSettings {
    using JsonRecordTag = void;
    Color incorrectColor;
    std::vector<ComboColors> comboColors;
    std::vector<ComboMultiplayer> comboMultiplayer;
    std::vector<FillValue> fillValue;
    std::vector<FillValue> dailyFillValue;

    const Color& IncorrectColor() const { return incorrectColor; }
    // Below 3 the first entry, else the entry of that value.
    Color GetComboColors(int comboValue) const;
    float GetFillValue(int comboValue) const;
    float GetDailyFillValue(int comboValue) const;
    int GetComboMultiplayer(int wordsCount) const;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("incorrectColor", s.incorrectColor);
        v("comboColors", s.comboColors);
        v("comboMultiplayer", s.comboMultiplayer);
        v("fillValue", s.fillValue);
        v("dailyFillValue", s.dailyFillValue);
    }
};

struct TutorialDescription {
    using JsonRecordTag = void;
    int Step = 0;
    std::string LocalizationKeyTitle, LocalizationKeyDescription;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("Step", s.Step);
        v("LocalizationKeyTitle", s.LocalizationKeyTitle);
        v("LocalizationKeyDescription", s.LocalizationKeyDescription);
    }
};

struct TutorialWordsQueue {
    using JsonRecordTag = void;
    std::vector<std::string> Words;
    bool IsContainsGroup = false;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("Words", s.Words);
        v("IsContainsGroup", s.IsContainsGroup);
    }
};

struct TutorialVersion3WordsQueue {
    using JsonRecordTag = void;
    std::vector<std::string> Words;
    int WordsCount = 0;
    bool IsContainsGroup = false;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("Words", s.Words);
        v("WordsCount", s.WordsCount);
        v("IsContainsGroup", s.IsContainsGroup);
    }
};

struct TutorialDescriptionConfig {
    using JsonRecordTag = void;
    std::vector<TutorialDescription> tutorialDescriptions;
    std::vector<TutorialWordsQueue> tutorialWordsQueues;
    std::vector<TutorialDescription> tutorialDescriptionsVersion3;
    std::vector<TutorialVersion3WordsQueue> tutorialWordsQueuesVersion3;

    const std::vector<TutorialDescription>& TutorialDescriptions() const { return tutorialDescriptions; }
    const std::vector<TutorialWordsQueue>& TutorialWordsQueues() const { return tutorialWordsQueues; }
    const std::vector<TutorialDescription>& TutorialDescriptionsVersion3() const {
        return tutorialDescriptionsVersion3;
    }
    const std::vector<TutorialVersion3WordsQueue>& TutorialWordsQueuesVersion3() const {
        return tutorialWordsQueuesVersion3;
    }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("tutorialDescriptions", s.tutorialDescriptions);
        v("tutorialWordsQueues", s.tutorialWordsQueues);
        v("tutorialDescriptionsVersion3", s.tutorialDescriptionsVersion3);
        v("tutorialWordsQueuesVersion3", s.tutorialWordsQueuesVersion3);
    }
};

struct NotificationSettings {
    std::string title;
    std::string description;
};

struct NotificationTitleDescription {
    using JsonRecordTag = void;
    std::vector<std::string> titles, descriptions;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("titles", s.titles);
        v("descriptions", s.descriptions);
    }
};

struct NotificationStart {
    using JsonRecordTag = void;
    std::string eventName;
    NotificationTitleDescription notificationSettings;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("eventName", s.eventName);
        v("notificationSettings", s.notificationSettings);
    }
};

// Random picks take `draw(n)`, a value in [0, n). An empty title or description list gives an empty text.
struct NotificationEventConfig {
    using JsonRecordTag = void;
    std::vector<NotificationStart> notificationStartData;
    NotificationTitleDescription notificationTitleDescriptionData;

    NotificationSettings GetStartNotificationData(const std::string& eventName,
                                                  const std::function<int(int)>& draw) const;
    NotificationSettings GetFinishNotificationData(const std::function<int(int)>& draw) const;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("notificationStartData", s.notificationStartData);
        v("notificationTitleDescriptionData", s.notificationTitleDescriptionData);
    }
};

struct GroupIcon {
    using JsonRecordTag = void;
    std::string GroupName;
    std::string Icon;  // sprite name
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("GroupName", s.GroupName);
        v("Icon", s.Icon);
    }
};

struct WordsGroupIconSettingsConfig {
    using JsonRecordTag = void;
    std::string defaultGroupIcon;  // sprite name
    std::vector<GroupIcon> groupIcons;
    std::string wordDatabase;  // text asset name; not read

    // The icon of the first entry whose name equals groupName ignoring case; else an error line and the default.
    const std::string& GetGroupIcon(const std::string& groupName) const;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("defaultGroupIcon", s.defaultGroupIcon);
        v("groupIcons", s.groupIcons);
        v("wordDatabase", s.wordDatabase);
    }
};

// The level-sequence asset: it carries no fields.
struct LevelsSequenceSettings {
    using JsonRecordTag = void;
    template <class S, class V>
    static void Fields(S&, V&&) {}
};

struct Group {
    using JsonRecordTag = void;
    std::string wordGroupName;
    std::string category;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("wordGroupName", s.wordGroupName);
        v("category", s.category);
    }
};

// A level's seeds and word groups, as the level generator's group operations take them.
struct LevelSequenceSettings {
    using JsonRecordTag = void;
    std::string id;
    int old_seed_id = 0;
    int new_seed_id = 0;
    std::vector<Group> wordsGroup;

    LevelSequenceSettings() = default;
    // The groups are copied into a list of the record's own.
    LevelSequenceSettings(std::string levelId, int oldSeedId, int newSeedId, const std::vector<Group>& groups)
        : id(std::move(levelId)), old_seed_id(oldSeedId), new_seed_id(newSeedId), wordsGroup(groups) {}

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("id", s.id);
        v("old_seed_id", s.old_seed_id);
        v("new_seed_id", s.new_seed_id);
        v("wordsGroup", s.wordsGroup);
    }
};

}  // namespace tessaline::app::content
