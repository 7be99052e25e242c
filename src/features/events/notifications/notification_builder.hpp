#pragma once
// The titles and bodies of the reminders. A reminder speaks of the hardest category of the saved level that
// still has free words: its name, emoji and three of its words, asking to continue the list (kind 1), naming the
// category (kind 2) or asking for the odd word out (kind 3). The kinds take turns, one per reminder, for the
// whole run of the app. Without a saved level, without such a category, or when a text of the category's
// reminder is missing (fewer than three words, a word or name without text), the reminder gets the fixed text
// of its kind. Texts come from LookupText; category and word names are keys, lower-cased. Main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/content/emoji_group_config.hpp"
#include "app/content/word_database.hpp"
#include "app/ports/events/notification_data.hpp"
#include "app/save/user_fwd.hpp"
#include "app/save/word_info.hpp"
#include "engine/di/deps.hpp"
#include "engine/tasks/task.hpp"
#include "features/events/notifications/notifications_logger.hpp"

namespace tessaline::features::events::notifications {

// One category of the saved level.
struct CategoryData {
    std::string Name;  // as saved; may end in a number ("Animals 2")
    std::vector<app::save::WordInfo> Words;
    int Difficult = 0;  // from the word database; 0 when it has none
    int NotCompletedWordsCount() const;
};

class NotificationBuilder {
public:
    static constexpr const char* TrashCategory = "trashCategory";
    static constexpr const char* ContinueTheList = ". Can you continue the list?";
    static constexpr const char* CategoryTitle = "Category:";
    static constexpr const char* WordsInCategory = "Words in this category:";
    static constexpr const char* WhichWordIsExtra = ": which word is extra?";
    static constexpr const char* WhatIsAssociated = "What is associated with {0}?";

    using Dependencies =
        engine::di::Deps<app::save::User, configs::SOWordDatabase, app::content::EmojiGroupConfig, NotificationsLogger>;
    NotificationBuilder(std::shared_ptr<app::save::User> user, std::shared_ptr<configs::SOWordDatabase> words,
                        std::shared_ptr<app::content::EmojiGroupConfig> emoji,
                        std::shared_ptr<NotificationsLogger> logger);

    // Sets data's Title and Body and moves the rotation on. `data` must outlive the returned task.
    engine::tasks::Task<void> FillNotificationData(app::ports::events::NotificationData& data);

    // The category reminders; false (data untouched) when one of their texts is missing.
    engine::tasks::Task<bool> BuildNotificationType1(const CategoryData& category,
                                                     app::ports::events::NotificationData& data);
    engine::tasks::Task<bool> BuildNotificationType2(const CategoryData& category,
                                                     app::ports::events::NotificationData& data);
    engine::tasks::Task<bool> BuildNotificationType3(const CategoryData& category,
                                                     app::ports::events::NotificationData& data);
    engine::tasks::Task<void> BuildDefaultType1(app::ports::events::NotificationData& data);
    engine::tasks::Task<void> BuildDefaultType2(app::ports::events::NotificationData& data);
    engine::tasks::Task<void> BuildDefaultType3(app::ports::events::NotificationData& data);

    void FillCategories();
    std::optional<CategoryData> GetWordsCategory() const;
    const std::vector<CategoryData>& Categories() const { return _categories; }
    // 0, 1 or 2: the kind of the next reminder.
    int TypeCount() const { return _typeCount; }

    // The tiles' words of the category's reminder: its free tiles, with one other tile when there are two or
    // fewer; the first three.
    static std::vector<std::string> PickWords(const CategoryData& category);
    // The category's key: lower-cased, without a trailing number.
    static std::string CategoryKey(const std::string& name);

private:
    engine::tasks::Task<void> BuildDefault(app::ports::events::NotificationData& data, const char* emojiOf,
                                           const char* titleKey, const char* bodyKey);

    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<configs::SOWordDatabase> _soWordDatabase;
    std::shared_ptr<app::content::EmojiGroupConfig> _emojiGroupConfig;
    std::shared_ptr<NotificationsLogger> _logger;
    std::vector<CategoryData> _categories;
    int _typeCount = 0;
};

}  // namespace tessaline::features::events::notifications
