/*
 * Composes the title and body of one reminder from the saved level, taking turns between three
 * kinds of text. FillNotificationData drives it: FillCategories rebuilds _categories from the
 * save, GetWordsCategory chooses one, and the builder of the current kind picks words and looks up
 * their texts. When no category qualifies or that builder answers false, the fixed text of the
 * same kind is used. _categories and _typeCount carry over between calls, so one call should
 * finish before the next starts.
 */
#include "features/events/notifications/notification_builder.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "app/save/user.hpp"
#include "app/utils/string_extensions.hpp"
#include "features/events/notifications/notification_texts.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/utils/list_extensions.hpp"

namespace tessaline::features::events::notifications {

using app::ports::events::NotificationData;
using app::utils::StringExtensions;
using engine::tasks::Task;

namespace {

std::string Lower(const std::string& text) { return StringExtensions::ToLowerAscii(text); }

// A 16-bit integer written as the whole text.
std::optional<int> ParseDifficulty(const std::string& text) {
    // The 16-bit target sets the range: "40000" is refused although an int could hold it. The
    // check against end refuses a partly read text such as "12a".
    std::int16_t value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}

}  // namespace

// Counts by IsDisabled, while PickWords goes by GroupState, so a count of three here does not
// promise three ungrouped tiles there.
int CategoryData::NotCompletedWordsCount() const {
    return static_cast<int>(
        std::count_if(Words.begin(), Words.end(), [](const app::save::WordInfo& w) { return !w.IsDisabled; }));
}

NotificationBuilder::NotificationBuilder(std::shared_ptr<app::save::User> user,
                                         std::shared_ptr<configs::SOWordDatabase> words,
                                         std::shared_ptr<app::content::EmojiGroupConfig> emoji,
                                         std::shared_ptr<NotificationsLogger> logger)
    : _user(std::move(user)),
      _soWordDatabase(std::move(words)),
      _emojiGroupConfig(std::move(emoji)),
      _logger(std::move(logger)) {}

std::string NotificationBuilder::CategoryKey(const std::string& name) {
    return Lower(StringExtensions::WithoutNumbersAtTheEnd(Lower(name)));
}

void NotificationBuilder::FillCategories() {
    // Cleared before the early returns, so that without a saved level GetWordsCategory finds an
    // empty list and not the categories of an earlier call.
    _categories.clear();
    if (!_user->HasLevelProgress()) return;
    auto progress = _user->LevelProgress();
    if (!progress || !progress->WordsData() || !progress->WordsDataWithCategory()) return;
    const auto& database = _soWordDatabase->WordDatabaseFromJson();
    for (const auto& [name, tiles] : *progress->WordsDataWithCategory()) {
        int difficulty = 0;
        // Matches the exact saved name, number included. A name the database lacks, or one with an
        // empty difficulty, keeps 0 and is still added.
        auto found =
            std::find_if(database.begin(), database.end(), [&](const levels::Category& c) { return c.Name() == name; });
        if (found != database.end() && !found->Difficulty().empty()) {
            auto parsed = ParseDifficulty(found->Difficulty());
            if (!parsed) {
                foundation::logging::LogError(foundation::logging::LogManager::GetLogger("NotificationBuilder"),
                                              "Category {0} has a difficulty that is not a number: {1}", name,
                                              found->Difficulty());
                return;
            }
            difficulty = *parsed;
        }
        _categories.push_back({name, tiles, difficulty});
    }
}

std::optional<CategoryData> NotificationBuilder::GetWordsCategory() const {
    // The first pass wants at least three words not disabled, the second settles for two. An easy
    // category with three therefore beats a harder one with two.
    for (int moreThan : {2, 1}) {
        const CategoryData* best = nullptr;
        for (const auto& c : _categories) {
            if (c.NotCompletedWordsCount() <= moreThan || c.Name.find(TrashCategory) != std::string::npos) continue;
            // With >= the later of equals wins: difficulties 3, 5, 5 give the third category.
            if (!best || c.Difficult >= best->Difficult) best = &c;
        }
        if (best) return *best;
    }
    return std::nullopt;
}

std::vector<std::string> NotificationBuilder::PickWords(const CategoryData& category) {
    std::vector<const app::save::WordInfo*> tiles;
    for (const auto& w : category.Words)
        if (!w.GroupState) tiles.push_back(&w);
    // Two ungrouped tiles plus one other make the three words the builders need. With one or none,
    // the result has at most two words and the builders answer false.
    if (tiles.size() <= 2) {
        for (const auto& w : category.Words) {
            // Compared by address, so two entries with the same word still count as different
            // tiles.
            if (std::find(tiles.begin(), tiles.end(), &w) != tiles.end()) continue;
            tiles.push_back(&w);
            break;
        }
    }
    std::vector<std::string> words;
    for (const auto* t : tiles) {
        if (words.size() == 3) break;
        words.push_back(t->Word);
    }
    return words;
}

Task<void> NotificationBuilder::FillNotificationData(NotificationData& data) {
    FillCategories();
    // A copy held in this coroutine's frame: the references given to the builders stay valid while
    // they wait for texts, even if _categories is refilled.
    auto category = GetWordsCategory();
    bool built = false;
    if (category) {
        if (_typeCount == 0)
            built = co_await BuildNotificationType1(*category, data);
        else if (_typeCount == 1)
            built = co_await BuildNotificationType2(*category, data);
        else
            built = co_await BuildNotificationType3(*category, data);
    }
    if (!built) {
        if (_typeCount == 0)
            co_await BuildDefaultType1(data);
        else if (_typeCount == 1)
            co_await BuildDefaultType2(data);
        else
            co_await BuildDefaultType3(data);
    }
    // Moves on after a fixed text too, giving 0, 1, 2, 0. It comes last so that the category
    // builder and its fallback use the same kind.
    _typeCount = _typeCount >= 2 ? 0 : _typeCount + 1;
}

namespace {

// The texts of the keys, in order; empty when one of them has no text.
Task<std::vector<std::string>> LookupAll(std::vector<std::string> keys) {
    std::vector<std::string> texts;
    for (auto& key : keys) {
        // The first missing text ends the work. Texts keep the order of the keys, so after one
        // empty() test the callers can index them by key position.
        std::string text = co_await LookupText(std::move(key));
        if (text.empty()) co_return std::vector<std::string>{};
        texts.push_back(std::move(text));
    }
    co_return texts;
}

}  // namespace

Task<bool> NotificationBuilder::BuildNotificationType1(const CategoryData& category, NotificationData& data) {
    const auto words = PickWords(category);
    if (words.size() < 3) co_return false;
    const std::string emoji = _emojiGroupConfig->GetEmoji(category.Name);
    std::vector<std::string> keys{CategoryKey(category.Name), ContinueTheList, Lower(words[0]), Lower(words[1]),
                                  Lower(words[2])};
    auto t = co_await LookupAll(std::move(keys));
    if (t.empty()) co_return false;
    // t[0] is the category name, t[1] the closing phrase and t[2] to t[4] the words. data is first
    // written here, after the last check, so a failed build leaves it untouched.
    data.Title = t[0] + " " + emoji;
    data.Body = StringExtensions::FirstCharToUpper(t[2]) + ", " + t[3] + ", " + t[4] + " " + t[1];
    co_return true;
}

Task<bool> NotificationBuilder::BuildNotificationType2(const CategoryData& category, NotificationData& data) {
    const auto words = PickWords(category);
    if (words.size() < 3) co_return false;
    const std::string emoji = _emojiGroupConfig->GetEmoji(category.Name);
    std::vector<std::string> keys{
        CategoryKey(category.Name), CategoryTitle, WordsInCategory, Lower(words[0]), Lower(words[1]), Lower(words[2])};
    auto t = co_await LookupAll(std::move(keys));
    if (t.empty()) co_return false;
    data.Title = t[1] + " " + t[0] + " " + emoji;
    data.Body = t[2] + " " + t[3] + ", " + t[4] + ", " + t[5] + ".";
    co_return true;
}

Task<bool> NotificationBuilder::BuildNotificationType3(const CategoryData& category, NotificationData& data) {
    const auto words = PickWords(category);
    if (words.size() < 3) co_return false;
    // The odd one out: a word of the first other category of the database.
    const auto& database = _soWordDatabase->WordDatabaseFromJson();
    auto other = std::find_if(database.begin(), database.end(),
                              [&](const levels::Category& c) { return c.Name() != category.Name; });
    if (other == database.end() || other->Words().empty()) co_return false;
    const int n = static_cast<int>(other->Words().size());
    // Copied out of the database before the first await, so nothing read after the lookups depends
    // on the database staying unchanged. The empty check above keeps n at 1 or more.
    const std::string extra = other->Words()[foundation::utils::ListRandom::Range(0, n)];
    const std::string emoji = _emojiGroupConfig->GetEmoji(category.Name);
    // The extra word takes the middle place instead of words[1], which goes unused although three
    // words are still required above.
    std::vector<std::string> keys{
        CategoryKey(category.Name), WhichWordIsExtra, WhatIsAssociated, Lower(words[0]), Lower(extra), Lower(words[2])};
    auto t = co_await LookupAll(std::move(keys));
    if (t.empty()) co_return false;
    data.Title = ReplaceToken(t[2], "{0}", t[0]) + " " + emoji + "?";
    data.Body = StringExtensions::FirstCharToUpper(t[3]) + ", " + t[4] + ", " + t[5] + " " + t[1];
    co_return true;
}

Task<void> NotificationBuilder::BuildDefault(NotificationData& data, const char* emojiOf, const char* titleKey,
                                             const char* bodyKey) {
    const std::string emoji = _emojiGroupConfig->GetEmoji(emojiOf);
    std::string title = co_await LookupText(titleKey);
    std::string body = co_await LookupText(bodyKey);
    // Here {0} stands for the emoji, not for the category name as in kind 3.
    data.Title = title.empty() ? std::string() : ReplaceToken(title, "{0}", emoji);
    data.Body = std::move(body);
}

Task<void> NotificationBuilder::BuildDefaultType1(NotificationData& data) {
    return BuildDefault(data, "Boy Names", "Boy names {0}", "Isaac, Jack, Kevin. Can you continue the list?");
}

Task<void> NotificationBuilder::BuildDefaultType2(NotificationData& data) {
    return BuildDefault(data, "Food", "Category: Food {0}", "Words in this category: omelet, pizza, pasta.");
}

Task<void> NotificationBuilder::BuildDefaultType3(NotificationData& data) {
    return BuildDefault(data, "Cosmic Objects", "What is associated with Cosmic objects {0}",
                        "Meteor, pepper, galaxy: which word is extra?");
}

}  // namespace tessaline::features::events::notifications
