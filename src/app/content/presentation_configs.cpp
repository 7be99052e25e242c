/*
 * Answers lookups on the loaded presentation assets: colours, combo values, notification texts and
 * category icons. Most go through two helpers, one finding a list entry by key and one picking a
 * text by a caller-supplied draw. A missing key, an empty list or an index out of range leads to a
 * fallback value, so callers need no error path.
 */
#include "app/content/presentation_configs.hpp"

#include <cctype>

#include "app/save/data_log.hpp"

namespace tessaline::app::content {

namespace {
// The result points into the list, so it is valid until that list changes or is destroyed. Null
// means the list is empty, never that the key was not found.
template <class T, class Key, class Get>
const T* FirstOrLast(const std::vector<T>& list, const Key& key, Get get) {
    if (list.empty()) return nullptr;
    for (const auto& e : list)
        if (get(e) == key) return &e;
    return &list.back();
}

std::string Pick(const std::vector<std::string>& list, const std::function<int(int)>& draw) {
    if (list.empty()) return {};
    // Without a draw function the first text is taken, and so it is when the draw leaves the
    // range, such as 3 for a list of three.
    int i = draw ? draw(static_cast<int>(list.size())) : 0;
    if (i < 0 || i >= static_cast<int>(list.size())) i = 0;
    return list[i];
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be, hence the casts.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

const BackgroundColors* BackgroundSettings::GetColors(int number) const {
    if (colors.empty()) return nullptr;
    // A negative number also gets the first entry: with three entries, -1 and 3 both give entry 0.
    if (number < 0 || number >= static_cast<int>(colors.size())) return &colors.front();
    return &colors[number];
}

// Returns 0 for an empty list too, for which GetColors(0) then gives null.
int BackgroundSettings::GetRandomColors(const std::function<int(int)>& draw) const {
    if (colors.empty() || !draw) return 0;
    int i = draw(static_cast<int>(colors.size()));
    return i >= 0 && i < static_cast<int>(colors.size()) ? i : 0;
}

Color ComboSettings::GetComboColors(int comboValue) const {
    if (comboColors.empty()) return Color(0, 0, 0, 0);
    // With entries for 3, 4 and 5, a combo of 2 gets the colour of 3, and 9 gets that of 5, the
    // last. The empty check above keeps both accesses valid.
    if (comboValue < 3) return comboColors.front().color;
    return FirstOrLast(comboColors, comboValue, [](const ComboColors& c) { return c.combo; })->color;
}

// A value below the first entry also falls to the last one: with entries 1, 2 and 3, a value of 0
// gets the fill of 3.
float ComboSettings::GetFillValue(int comboValue) const {
    auto* e = FirstOrLast(fillValue, comboValue, [](const FillValue& f) { return f.comboValue; });
    return e ? e->fillValue : 0.0f;
}

float ComboSettings::GetDailyFillValue(int comboValue) const {
    auto* e = FirstOrLast(dailyFillValue, comboValue, [](const FillValue& f) { return f.comboValue; });
    return e ? e->fillValue : 0.0f;
}

int ComboSettings::GetComboMultiplayer(int wordsCount) const {
    auto* e = FirstOrLast(comboMultiplayer, wordsCount, [](const ComboMultiplayer& m) { return m.wordsCount; });
    return e ? e->multiplayer : 1;
}

// Title and description are drawn separately, title first, so they need not share an index. An
// unknown event gives two empty texts.
NotificationSettings NotificationEventConfig::GetStartNotificationData(const std::string& eventName,
                                                                       const std::function<int(int)>& draw) const {
    for (const auto& entry : notificationStartData) {
        if (entry.eventName != eventName) continue;
        NotificationSettings result;
        result.title = Pick(entry.notificationSettings.titles, draw);
        result.description = Pick(entry.notificationSettings.descriptions, draw);
        return result;
    }
    return {};
}

NotificationSettings NotificationEventConfig::GetFinishNotificationData(const std::function<int(int)>& draw) const {
    NotificationSettings result;
    result.title = Pick(notificationTitleDescriptionData.titles, draw);
    result.description = Pick(notificationTitleDescriptionData.descriptions, draw);
    return result;
}

// The reference is to a string inside this config, so it must not outlive it or a change to its
// icons.
const std::string& WordsGroupIconSettingsConfig::GetGroupIcon(const std::string& groupName) const {
    for (const auto& icon : groupIcons)
        if (EqualsIgnoreCase(icon.GroupName, groupName)) return icon.Icon;
    save::DataLogError("WordsGroupIconSettingsConfig", "Group Icons setting not contains " + groupName);
    return defaultGroupIcon;
}

}  // namespace tessaline::app::content
