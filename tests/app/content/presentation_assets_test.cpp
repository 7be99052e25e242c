/*
 * Checks the shipped presentation content and the lookups made on it: colours, combo values,
 * notification texts, icons, emoji, tutorial texts and event sprites. Asset reads one config file
 * into its type and records a failure if that goes wrong; many tests start from it, while others
 * fill a config by hand to pin down fallbacks. Several tests compare files with each other, such
 * as localisation keys against the English tables or event names against the banner atlas. The
 * last ones go through the content catalog and the installer, where the log tells a real value
 * from a fallback.
 */
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/config/remote_configs.hpp"
#include "app/config/remote_segmentation_service.hpp"
#include "app/config/test_log_capture.hpp"
#include "app/content/emoji_group_config.hpp"
#include "app/content/event_resources.hpp"
#include "app/content/presentation_configs.hpp"
#include "app/wiring/installers.hpp"
#include "engine/di/container.hpp"
#include "engine/content/content_system.hpp"
#include "engine/content/resources.hpp"
#include "platform/files/file_io.hpp"
#include "tessaline_source_dir.hpp"

namespace tessaline::app::content {
namespace {

using tests::LogCapture;

std::filesystem::path ContentDir() { return std::filesystem::path(TESSALINE_SOURCE_DIR) / "content"; }

// Uses EXPECT and not ASSERT because ASSERT can only be used in a function returning void. On
// failure the test is marked failed but goes on with a default T, so later checks on that asset
// may fail as well.
template <class T>
T Asset(const std::string& file) {
    auto text = platform::files::ReadFile(ContentDir() / "config" / file);
    EXPECT_TRUE(text) << file;
    std::string error;
    auto value = ReadConfigAsset<T>(text.value_or(""), &error);
    EXPECT_TRUE(value) << file << ": " << error;
    return value.value_or(T{});
}

// Every key of every English table.
std::set<std::string> EnglishKeys() {
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::directory_iterator(ContentDir() / "localization/en")) {
        // Parsing without exceptions turns a malformed table into a discarded value, which the
        // object check then skips. Its keys are simply absent, so the damage shows up as missing
        // texts in the test that uses them.
        auto j = Json::parse(platform::files::ReadFile(entry.path()).value_or("{}"), nullptr, false);
        if (j.is_object())
            for (const auto& [k, v] : j.items()) keys.insert(k);
    }
    return keys;
}

// Beyond being readable, the lists that lookups pick from must not be empty, since an empty one
// would leave only a fallback to show.
TEST(PresentationAssets, ShippedAssetsReadAndHoldWhatTheReadersIndex) {
    auto app = Asset<AppConfig>("app_config.json");
    EXPECT_EQ(app.targetFrameRate, AppConfig::FrameRate::_60);
    auto words = Asset<GameplayWordConfig>("gameplay_word_config.json");
    EXPECT_NE(words.SelectedColor(), words.DefaultColor());
    EXPECT_GE(Asset<ColorCategoryConfig>("color_category_config.json").GetColors().size(), 8u);
    EXPECT_FALSE(Asset<BackgroundSettings>("background_settings.json").colors.empty());
    auto iap = Asset<IAPProductIDConfig>("iap_product_id_config.json");
    EXPECT_FALSE(iap.AdsID().empty());
    EXPECT_FALSE(iap.SmallHintsPackID().empty());
    EXPECT_FALSE(iap.BigHintsPackID().empty());
    auto combo = Asset<ComboSettings>("combo_settings.json");
    EXPECT_FALSE(combo.comboColors.empty());
    EXPECT_FALSE(combo.comboMultiplayer.empty());
    EXPECT_FALSE(combo.fillValue.empty());
    EXPECT_FALSE(combo.dailyFillValue.empty());
    auto notes = Asset<NotificationEventConfig>("notification_event_config.json");
    // Each start entry needs a title and a description of its own, because the two are picked from
    // separate lists.
    for (const auto& start : notes.notificationStartData) {
        EXPECT_FALSE(start.notificationSettings.titles.empty());
        EXPECT_FALSE(start.notificationSettings.descriptions.empty());
    }
    EXPECT_FALSE(notes.notificationTitleDescriptionData.titles.empty());
    EXPECT_FALSE(notes.notificationTitleDescriptionData.descriptions.empty());
    auto icons = Asset<WordsGroupIconSettingsConfig>("words_group_icon_settings_config.json");
    EXPECT_FALSE(icons.defaultGroupIcon.empty());
    EXPECT_TRUE(Asset<EventResources>("event_resources_aquarium.json").Valid());
    EXPECT_TRUE(Asset<EventsSharedResourcesConfig>("events_shared_resources_config.json").Valid());
    EXPECT_FALSE(Asset<CollectionsTabsConfig>("collections_tabs_config.json").TabData().empty());
    // The value is not used; the call itself checks that the file exists and can be read.
    Asset<EventsCollectionConfig>("events_collection_config.json");
}

// The tutorial word queues are stored twice, in the config asset and in the levels directory, and
// must be edited together. Each queue also needs its own description, hence the equal sizes for
// both sets.
TEST(PresentationAssets, TutorialQueuesMatchTheTutorialLevel) {
    auto tutorial = Asset<TutorialDescriptionConfig>("tutorial_description_config.json");
    auto levels = Json::parse(platform::files::ReadFile(ContentDir() / "levels/tutorial_queues.json").value_or("{}"));
    EXPECT_EQ(save::ToJson(tutorial.TutorialWordsQueues()), levels["tutorialWordsQueues"]);
    EXPECT_EQ(save::ToJson(tutorial.TutorialWordsQueuesVersion3()), levels["tutorialWordsQueuesVersion3"]);
    EXPECT_EQ(tutorial.TutorialDescriptions().size(), tutorial.TutorialWordsQueues().size());
    EXPECT_EQ(tutorial.TutorialDescriptionsVersion3().size(), tutorial.TutorialWordsQueuesVersion3().size());
}

// Gathers the localisation keys used by the tutorial, the notifications, the collection tabs and
// the default remote configs, then looks each one up in the English tables. A new asset that holds
// keys has to be added here to be covered.
TEST(PresentationAssets, EveryLocalisationKeyOfTheAssetsHasAnEnglishText) {
    auto keys = EnglishKeys();
    std::vector<std::string> used;
    auto tutorial = Asset<TutorialDescriptionConfig>("tutorial_description_config.json");
    for (const auto* list : {&tutorial.tutorialDescriptions, &tutorial.tutorialDescriptionsVersion3})
        for (const auto& d : *list) {
            used.push_back(d.LocalizationKeyTitle);
            used.push_back(d.LocalizationKeyDescription);
        }
    auto notes = Asset<NotificationEventConfig>("notification_event_config.json");
    for (const auto& s : notes.notificationStartData) {
        // The event name is itself a localisation key, not just an identifier.
        used.push_back(s.eventName);
        used.insert(used.end(), s.notificationSettings.titles.begin(), s.notificationSettings.titles.end());
        used.insert(used.end(), s.notificationSettings.descriptions.begin(), s.notificationSettings.descriptions.end());
    }
    for (const auto* list :
         {&notes.notificationTitleDescriptionData.titles, &notes.notificationTitleDescriptionData.descriptions})
        used.insert(used.end(), list->begin(), list->end());
    auto tabs = Asset<CollectionsTabsConfig>("collections_tabs_config.json");
    for (const auto& tab : tabs.TabData()) used.push_back(tab.localizationId);
    std::string error;
    auto defaults = config::ReadDefaultRemoteConfigs(
        platform::files::ReadFile(ContentDir() / "config/default_remote_configs.json").value_or(""), &error);
    // The defaults are dereferenced below, so the test has to stop here if they could not be read.
    ASSERT_TRUE(defaults) << error;
    for (const auto& topic : defaults->ContactUsConfig().ContactUsParameters()) used.push_back(topic);
    for (const auto& event : defaults->RegularEvents().Events()) used.push_back(event.EventName());
    // Expects each key separately, so that one run reports all missing texts.
    for (const auto& key : used) EXPECT_TRUE(keys.count(key)) << "no English text for " << key;
}

// Values beyond the last row use the last row: multiplier 7 gives 5 and fill 8 gives 0.5. The fill
// values are exact binary fractions, so comparing floats for equality is sound here.
TEST(PresentationAssets, ComboLookups) {
    ComboSettings combo;
    // The rows are deliberately not sorted by count. Value 0 must still give the first colour,
    // red, and not the green row whose count is 0, while 9 lies past every count and gets the last
    // colour, blue.
    combo.comboColors = {{3, Color(1, 0, 0)}, {0, Color(0, 1, 0)}, {5, Color(0, 0, 1)}};
    combo.comboMultiplayer = {{2, 1}, {3, 2}, {4, 5}};
    combo.fillValue = {{1, 0.25f}, {2, 0.5f}};
    combo.dailyFillValue = {{1, 0.75f}};
    struct ColorCase {
        int value;
        Color expected;
    } colorCases[] = {
        {0, Color(1, 0, 0)}, {1, Color(1, 0, 0)}, {2, Color(1, 0, 0)}, {5, Color(0, 0, 1)}, {9, Color(0, 0, 1)}};
    for (const auto& c : colorCases) EXPECT_EQ(combo.GetComboColors(c.value), c.expected) << c.value;
    EXPECT_EQ(combo.GetComboMultiplayer(3), 2);
    EXPECT_EQ(combo.GetComboMultiplayer(7), 5);
    EXPECT_EQ(combo.GetFillValue(1), 0.25f);
    EXPECT_EQ(combo.GetFillValue(8), 0.5f);
    EXPECT_EQ(combo.GetDailyFillValue(3), 0.75f);
    ComboSettings empty;  // broken content answers neutral values instead of failing
    EXPECT_EQ(empty.GetComboMultiplayer(3), 1);
    EXPECT_EQ(empty.GetFillValue(3), 0.0f);
}

// With two pairs, index 1 gives the second, and index 2, one past the end, comes back to the
// first. Without any colours the result is a null pointer, which callers have to check.
TEST(PresentationAssets, BackgroundColours) {
    BackgroundSettings bg;
    bg.colors = {{Color(1, 0, 0), Color(0, 0, 0)}, {Color(0, 1, 0), Color(0, 0, 0)}};
    EXPECT_EQ(bg.GetColors(1)->colorUp, Color(0, 1, 0));
    EXPECT_EQ(bg.GetColors(2)->colorUp, Color(1, 0, 0));
    // The random choice is passed in as a function of the list size and the result is an index,
    // not a pair. Returning n - 1 for two entries gives 1.
    EXPECT_EQ(bg.GetRandomColors([](int n) { return n - 1; }), 1);
    EXPECT_EQ(BackgroundSettings().GetColors(0), nullptr);
}

TEST(PresentationAssets, NotificationTexts) {
    NotificationEventConfig cfg;
    cfg.notificationStartData = {{"garden", {{"t1", "t2"}, {"d1", "d2", "d3"}}}};
    cfg.notificationTitleDescriptionData = {{"e1"}, {"f1"}};
    // Stands in for the random source and always picks the last entry. The titles have two entries
    // and the descriptions three, so "t2" with "d3" shows that each list is drawn from with its
    // own size.
    auto last = [](int n) { return n - 1; };
    auto start = cfg.GetStartNotificationData("garden", last);
    EXPECT_EQ(start.title, "t2");
    EXPECT_EQ(start.description, "d3");
    // Event names are matched with case, unlike group icons and emoji, so "Garden" finds nothing
    // and gives empty texts.
    auto none = cfg.GetStartNotificationData("Garden", last);
    EXPECT_EQ(none.title, "");
    EXPECT_EQ(none.description, "");
    // The finish texts come from the one shared list and take no event name.
    EXPECT_EQ(cfg.GetFinishNotificationData(last).title, "e1");
}

// Group names match without regard to case. A miss returns the default icon and logs one error
// that keeps the name as it was passed in.
TEST(PresentationAssets, GroupIcons) {
    WordsGroupIconSettingsConfig icons;
    icons.defaultGroupIcon = "default";
    icons.groupIcons = {{"Food", "food_icon"}};
    LogCapture log;
    EXPECT_EQ(icons.GetGroupIcon("fOOD"), "food_icon");
    EXPECT_EQ(log.Count("error"), 0);
    EXPECT_EQ(icons.GetGroupIcon("Space Things"), "default");
    EXPECT_EQ(log.Count("error", "Group Icons setting not contains Space Things"), 1);
}

// Badges and chips look their icon up by category id: every shipped category, and the trash group, has one.
TEST(PresentationAssets, EveryShippedCategoryHasAGroupIcon) {
    // A non-empty icon alone proves nothing, because an unknown category gets the default one. The
    // real proof is that no error was logged during the lookups.
    const auto icons = Asset<WordsGroupIconSettingsConfig>("words_group_icon_settings_config.json");
    auto text = platform::files::ReadFile(ContentDir() / "levels" / "word_database.json");
    ASSERT_TRUE(text);
    auto db = Json::parse(*text, nullptr, false);
    ASSERT_TRUE(db.contains("wordDatabaseFromJson"));
    std::vector<std::string> categories{"trashCategory"};
    for (const auto& c : db["wordDatabaseFromJson"]) categories.push_back(c.value("category", ""));
    // One entry is the trash group added by hand, so more than one means the word database really
    // supplied categories and the loop is not checking nothing.
    ASSERT_GT(categories.size(), 1u);
    LogCapture log;
    for (const auto& category : categories) EXPECT_FALSE(icons.GetGroupIcon(category).empty()) << category;
    EXPECT_EQ(log.Count("error"), 0);
}

// The shipped catalog reaches every configuration asset, and the aquarium event's package, atlas and banner
// carry what the event screens ask for.
TEST(PresentationAssets, ShippedEventContentLoadsThroughTheCatalog) {
    engine::content::ContentSystem content(ContentDir());
    EXPECT_TRUE(content.Catalog().Rejected().empty());
    int configs = 0;
    for (const auto& address : content.Catalog().Addresses()) {
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        if (address.rfind("Configs/", 0) != 0) continue;
        ++configs;
        auto handle = content.LoadAssetAsync<engine::content::JsonAsset>(address);
        EXPECT_TRUE(handle.IsDone() && handle.Result()) << address;
        handle.Release();
    }
    // Guards against a renamed address prefix, which would make the loop above pass without
    // loading anything.
    EXPECT_GE(configs, 10);
    Asset<LevelsSequenceSettings>("levels_sequence_settings.json");

    auto package = content.LoadAssetAsync<engine::content::JsonAsset>("aquarium_1");
    ASSERT_TRUE(package.Result());
    std::string error;
    auto aquarium = ReadConfigAsset<EventResources>(package.Result()->Text(), &error);
    ASSERT_TRUE(aquarium) << error;
    // Loading the atlas takes a reference on it in the content system, and the sprite getters read
    // from it afterwards. Every load therefore needs a matching ReleaseAtlas, which the reference
    // counts of 1 and 0 below confirm.
    auto load = aquarium->LoadAtlas(content);
    ASSERT_TRUE(load.IsCompletedSuccessfully());
    EXPECT_FALSE(aquarium->Background().empty());
    EXPECT_FALSE(aquarium->LevelResource().empty());
    // Each stage needs both a locked and an unlocked sticker in the atlas, so adding a stage means
    // adding two sprites.
    for (int i = 0; i < static_cast<int>(aquarium->Stages().size()); ++i) {
        EXPECT_FALSE(aquarium->GetUnlockedSticker(i).empty()) << i;
        EXPECT_FALSE(aquarium->GetLockedSticker(i).empty()) << i;
    }
    EXPECT_EQ(content.ReferenceCount(aquarium->eventResourcesAtlasAsset), 1);
    aquarium->ReleaseAtlas();
    EXPECT_EQ(content.ReferenceCount(aquarium->eventResourcesAtlasAsset), 0);
    EXPECT_FALSE(aquarium->Background().empty()) << "the kept atlas stays after the release";
    package.Release();

    // Every regular event of the defaults has its package in the catalog and its banner in the built-in
    // atlas.
    auto defaults = platform::files::ReadFile(ContentDir() / "config/default_remote_configs.json");
    auto remote = config::ReadDefaultRemoteConfigs(defaults.value_or(""), &error);
    ASSERT_TRUE(remote) << error;
    // The banners come from the built-in resources and not from the catalog, so they are loaded
    // through a separate root.
    engine::content::Resources resources(ContentDir() / "resources");
    auto banners = resources.Load<engine::content::JsonAsset>("EventsSharedSprites");
    ASSERT_TRUE(banners);
    auto atlas = ReadConfigAsset<SpriteAtlas>(banners->Text(), &error);
    ASSERT_TRUE(atlas) << error;
    for (const auto& e : remote->regular_events.Events()) {
        EXPECT_NE(content.Catalog().Find(e.ResourcesID()), nullptr) << e.ResourcesID();
        // The sprite name is the event name followed by " Banner", so renaming an event means
        // renaming its sprite too.
        EXPECT_FALSE(atlas->GetSprite(e.EventName() + " Banner").empty()) << e.EventName();
    }
}

// A failed atlas load leaves no sprites and no held handle.
TEST(PresentationAssets, EventAtlasThatFailsToLoadGivesNoSprites) {
    // Uses the real catalog with an address it does not contain. The load still completes at once,
    // but as a failure, and the getters then answer empty names instead of failing.
    engine::content::ContentSystem content(ContentDir());
    EventResources resources;
    resources.eventResourcesAtlasAsset = "no such atlas";
    auto load = resources.LoadAtlas(content);
    ASSERT_TRUE(load.IsCompleted());
    EXPECT_FALSE(load.IsCompletedSuccessfully());
    load.Exception();
    EXPECT_EQ(resources.Background(), "");
    EXPECT_EQ(resources.GetUnlockedSticker(0), "");
    EXPECT_FALSE(resources.AtlasHandleIsValid());
}

// Stages are counted from zero in code but from one in the sprite names, so index 0 is
// "1_sticker_unlock" and index 2 is "3_sticker_lock".
TEST(PresentationAssets, EventSpriteNames) {
    EXPECT_EQ(EventResources::UnlockedStickerSprite(0), "1_sticker_unlock");
    EXPECT_EQ(EventResources::LockedStickerSprite(2), "3_sticker_lock");
    EXPECT_EQ(EventResources::BackgroundSprite(), "event_back_1");
    EXPECT_EQ(EventResources::LevelResourceSprite(), "event_item");
}

// The bracketed letter is part of the group name: "Boy Names (K)" and plain "Boy Names" are
// different rows with different emoji.
TEST(EmojiTable, LookupIgnoresCaseAndLaterRowsWin) {
    const auto emoji = Asset<EmojiGroupConfig>("emoji_group_config.json");
    LogCapture log;
    EXPECT_EQ(emoji.GetEmoji("BIRDS"), "🦅");
    EXPECT_EQ(emoji.GetEmoji("Birds"), "🦅");
    EXPECT_EQ(emoji.GetEmoji("birds"), "🦅");
    EXPECT_EQ(emoji.GetEmoji("Boy Names (K)"), "👦");
    EXPECT_EQ(emoji.GetEmoji("girl names (t)"), "👧");
    EXPECT_EQ(emoji.GetEmoji("Boy Names"), "🧑");
    EXPECT_EQ(emoji.GetEmoji("food"), "🍔");
    EXPECT_EQ(emoji.GetEmoji("Cosmic Objects"), "☄");
    // Both names keep their trailing blank. Two misses would also be equal, so it is the zero
    // warning count below that shows a row was found.
    EXPECT_EQ(emoji.GetEmoji("fairy tales "), emoji.GetEmoji("FAIRY TALES "));
    EXPECT_EQ(log.Count("warning"), 0);
    EXPECT_EQ(emoji.GetEmoji("No Such Category"), "❤️");
    // The warning quotes the name in lower case, the form used for matching, whereas the group
    // icon error keeps the original spelling.
    EXPECT_EQ(log.Count("warning", "Group Icons setting not contains no such category"), 1);
}

// Pins the table's length and a few positions, so inserting, removing or moving rows means
// updating these numbers.
TEST(EmojiTable, RowsFollowTheTableOrder) {
    const auto emoji = Asset<EmojiGroupConfig>("emoji_group_config.json");
    const auto& rows = emoji.Table();
    // Has to stop the test on a mismatch, because row 34 is indexed directly below.
    ASSERT_EQ(rows.size(), 398u);
    EXPECT_EQ(rows.front().GroupName, "Boy Names (A)");
    EXPECT_EQ(rows[34].GroupName, "Fruits");
    EXPECT_EQ(rows[34].Emoji, "🥝");
    EXPECT_EQ(rows.back().GroupName, "Life Stages");
    for (const auto& [name, e] : rows) EXPECT_FALSE(e.empty()) << name;
    int boys = 0, girls = 0;
    for (const auto& [name, e] : rows) {
        // Only rows that have both the name prefix and the expected emoji are counted, so one
        // lettered group with a different emoji lowers the total and fails.
        if (name.rfind("Boy Names (", 0) == 0) boys += e == "👦";
        if (name.rfind("Girl Names (", 0) == 0) girls += e == "👧";
    }
    EXPECT_EQ(boys, 9);
    EXPECT_EQ(girls, 12);
}

// Covers a root that is not an object, a group list that is an object or a number, and text that
// is not JSON. Each must give no value and a non-empty error, not a partly filled table.
TEST(EmojiTable, AnUnreadableTableAnswersTheDefaultEmoji) {
    for (const char* text :
         {"[1, 2]", "{\"emojiGroups\": {\"GroupName\": \"Birds\"}}", "{\"emojiGroups\": 3}", "not json"}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(ReadConfigAsset<EmojiGroupConfig>(text, &error));
        EXPECT_FALSE(error.empty());
    }
    // What the configuration installer binds then: an empty table.
    LogCapture log;
    const EmojiGroupConfig fallback;
    EXPECT_EQ(fallback.GetEmoji("Birds"), EmojiGroupConfig::DefaultEmoji);
    EXPECT_EQ(log.Count("warning", "Group Icons setting not contains birds"), 1);
}

// Runs the installer on a directory holding just one bad file. A number as GroupName makes the
// whole emoji table unusable, unlike level files, where a wrongly typed member costs only that
// member. The log count is narrowed to this file's name, so messages about other assets do not
// matter.
TEST(EmojiTable, TheInstallerLogsAnUnreadableTableAndBindsAnEmptyOne) {
    // The process id keeps test processes running at the same time out of each other's directory,
    // and the removal that follows clears anything left by an earlier run.
    const auto root = std::filesystem::temp_directory_path() / ("tessaline_emoji_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "config");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the installer reads the file.
    std::ofstream(root / "config" / "emoji_group_config.json") << R"({"emojiGroups": [{"GroupName": 4}]})";
    // Must exist before the bindings are installed, or the installer's error would be missed.
    LogCapture log;
    engine::di::Container container;
    wiring::ConfigInstaller(root).InstallBindings(container);
    auto emoji = container.Resolve<EmojiGroupConfig>();
    EXPECT_TRUE(emoji->Table().empty());
    EXPECT_EQ(log.Count("error", "emoji_group_config.json unusable"), 1);
    EXPECT_EQ(emoji->GetEmoji("Birds"), EmojiGroupConfig::DefaultEmoji);
    std::filesystem::remove_all(root);
}

// Every configuration asset the installer binds is read from its shipped file, none falls back to its defaults;
// the event resources are the default event's.
TEST(ConfigInstaller, TheShippedAssetsAreAllReadFromTheirFiles) {
    // The installer replaces an unusable file with defaults and carries on, so the log is where a
    // fallback shows. The word "unusable" has to match the installer's message; the emoji test
    // above would fail if that wording changed.
    LogCapture log;
    engine::di::Container container;
    wiring::ConfigInstaller(std::filesystem::path(TESSALINE_SOURCE_DIR) / "content").InstallBindings(container);
    EXPECT_EQ(log.Count("error", "unusable"), 0);
    const auto resources = container.Resolve<EventResources>();
    EXPECT_TRUE(resources->Valid());
    EXPECT_EQ(resources->eventResourcesAtlasAsset, "aquarium_1_atlas");
    EXPECT_FALSE(resources->Stages().empty());
}

}  // namespace
}  // namespace tessaline::app::content
