/*
 * Answers an emoji for a group name from an in-memory index keyed by lower-cased names, built from
 * the authored rows on first use.
 */
#include "app/content/emoji_group_config.hpp"

#include <cctype>

#include "app/save/data_log.hpp"

namespace tessaline::app::content {

namespace {
// Culture-independent lower case (ASCII letters only; other bytes are kept).
std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

std::string EmojiGroupConfig::GetEmoji(const std::string& groupName) const {
    if (!_indexed) {
        // The index is built once, so rows changed after the first lookup are not picked up.
        for (const auto& row : emojiGroups) _byName[Lower(row.GroupName)] = row.Emoji;
        _indexed = true;
    }
    const std::string key = Lower(groupName);
    auto it = _byName.find(key);
    if (it != _byName.end()) return it->second;
    save::DataLogWarning("EmojiGroupConfig", "Group Icons setting not contains " + key);
    return DefaultEmoji;
}

}  // namespace tessaline::app::content
