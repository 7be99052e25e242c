#pragma once

// Category name to emoji, for the reminder notifications. The table is built in code.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tessaline::app::content {

class EmojiGroupConfig {
public:
    static constexpr const char* DefaultEmoji = "❤️";

    EmojiGroupConfig();

    // Matches names ignoring case; of two rows that differ only in case the later one wins. A name not in the
    // table logs a warning with the lower-cased name and answers DefaultEmoji.
    std::string GetEmoji(const std::string& groupName) const;
    const std::vector<std::pair<std::string, std::string>>& Table() const { return _emojiTable; }

private:
    std::vector<std::pair<std::string, std::string>> _emojiTable;
};

}  // namespace tessaline::app::content
