#pragma once

// Category name to emoji, for the reminder notifications. The table is an authored asset
// (content/config/emoji_group_config.json, rows {"GroupName", "Emoji"} in order).

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tessaline::app::content {

struct EmojiGroup {
    using JsonRecordTag = void;
    std::string GroupName;
    std::string Emoji;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("GroupName", s.GroupName);
        v("Emoji", s.Emoji);
    }
};

class EmojiGroupConfig {
public:
    using JsonRecordTag = void;
    static constexpr const char* DefaultEmoji = "❤️";

    // An empty table (every name answers DefaultEmoji), as when the asset cannot be read.
    EmojiGroupConfig() = default;
    explicit EmojiGroupConfig(std::vector<EmojiGroup> rows) : emojiGroups(std::move(rows)) {}

    // Matches names ignoring case; of two rows that differ only in case the later one wins. A name not in the
    // table logs a warning with the lower-cased name and answers DefaultEmoji. The lookup map is built from the
    // rows at the first call. Main thread.
    std::string GetEmoji(const std::string& groupName) const;
    const std::vector<EmojiGroup>& Table() const { return emojiGroups; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("emojiGroups", s.emojiGroups);
    }

private:
    std::vector<EmojiGroup> emojiGroups;
    mutable std::map<std::string, std::string> _byName;  // lower-cased name to emoji
    mutable bool _indexed = false;
};

}  // namespace tessaline::app::content
