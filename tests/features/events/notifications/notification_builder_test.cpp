// The reminder texts: which category of the saved level, which three words, the three kinds in turn, and the
// fixed texts when there is nothing to speak of.

#include "features/events/notifications/notification_builder.hpp"

#include <gtest/gtest.h>

#include "notifications_fixture.hpp"

namespace tessaline::features::events::notifications::testing {
namespace {

using app::ports::events::NotificationData;

// Checks the reminder texts by saving a level, asking the builder for a notification and comparing
// its title and body. The builder gathers categories from the saved level, picks one, takes three
// words from it and words them in one of three kinds. The kind comes from a counter that lives in
// the builder and moves on with each fill, so the order of Fill calls within a test decides which
// text is expected. The service is built but not started here, since texts need no permission or
// channel.
class NotificationBuilderTest : public NotificationsFixture {
protected:
    NotificationBuilderTest() { Build(); }
    NotificationData Fill() {
        NotificationData data;
        // The fill is expected to finish at once: no frames are driven here, so one that had to
        // wait would fail the check.
        auto task = builder->FillNotificationData(data);
        EXPECT_TRUE(task.IsCompleted());
        task.Result();
        return data;
    }
    std::string Chosen() {
        // Choosing works on the gathered list, so the gathering has to run first. A null category
        // means that none qualified.
        builder->FillCategories();
        auto c = builder->GetWordsCategory();
        return c ? c->Name : "(none)";
    }
};

TEST_F(NotificationBuilderTest, WithoutASavedLevelTheFixedTextsTakeTurns) {
    const char* titles[] = {"Boy names B", "Category: Food O", "Cosmic objects C?", "Boy names B"};
    const char* bodies[] = {"Isaac, Jack, Kevin?", "Omelet...", "Meteor, pepper, galaxy?", "Isaac, Jack, Kevin?"};
    for (int i = 0; i < 4; ++i) {
        auto data = Fill();
        EXPECT_EQ(data.Title, titles[i]) << i;
        EXPECT_EQ(data.Body, bodies[i]) << i;
    }
    // Four fills over three kinds leave the counter at 4 mod 3 = 1.
    EXPECT_EQ(builder->TypeCount(), 1);
}

TEST_F(NotificationBuilderTest, TheHardestCategoryWithFreeWordsIsChosen) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::vector<app::save::WordInfo>>> saved;
        std::string chosen;
    };
    // The cases share one builder, so they also show that each gathering starts afresh: a category
    // left over from an earlier case would keep the last one from giving "(none)". Three free
    // words are looked for first, then two, and one is not enough.
    const Case cases[] = {
        {"difficulty 5 over 2",
         {{"Animals", {Tile("cat"), Tile("dog"), Tile("cow")}},
          {"Fruits", {Tile("apple"), Tile("pear"), Tile("plum")}}},
         "Fruits"},
        {"equal difficulties: the later one",
         {{"Planets", {Tile("mars"), Tile("venus"), Tile("earth")}},
          {"Cheeses", {Tile("brie"), Tile("gouda"), Tile("feta")}}},
         "Cheeses"},
        {"a trash category never, however many free words",
         {{"trashCategory", {Tile("a"), Tile("b"), Tile("c"), Tile("d")}},
          {"Animals", {Tile("cat"), Tile("dog"), Tile("cow")}}},
         "Animals"},
        {"only two free words: the second pass",
         {{"Animals", {Tile("cat"), Tile("dog"), Tile("cow", false, true)}}, {"Fruits", {Tile("apple", false, true)}}},
         "Animals"},
        {"one free word each: none", {{"Animals", {Tile("cat"), Tile("dog", false, true)}}}, "(none)"},
    };
    for (const auto& c : cases) {
        SavedLevel(c.saved);
        EXPECT_EQ(Chosen(), c.chosen) << c.what;
    }
}

TEST_F(NotificationBuilderTest, TheWordsAreTheFreeTilesThenOneGroupedTile) {
    CategoryData category{"Animals", {Tile("cat", true), Tile("dog", true), Tile("cow"), Tile("hen")}, 0};
    // Two free tiles leave one place, which goes to the first grouped tile, "cat". In the next
    // check three free tiles fill the places and the grouped "hen" is left out.
    EXPECT_EQ(NotificationBuilder::PickWords(category), (std::vector<std::string>{"cow", "hen", "cat"}));
    category.Words = {Tile("cat"), Tile("dog"), Tile("cow"), Tile("hen", true)};
    EXPECT_EQ(NotificationBuilder::PickWords(category), (std::vector<std::string>{"cat", "dog", "cow"}));
    // The key is lowercased and loses a trailing number, while a space inside the name stays.
    EXPECT_EQ(NotificationBuilder::CategoryKey("Animals 2"), "animals");
    EXPECT_EQ(NotificationBuilder::CategoryKey("Big Cats"), "big cats");
}

TEST_F(NotificationBuilderTest, TheThreeKindsSpeakOfTheSavedCategoryInTurn) {
    SavedLevel({{"Animals", {Tile("cat", true), Tile("dog", true), Tile("cow"), Tile("hen")}}});
    auto one = Fill();
    EXPECT_EQ(one.Title, "Animals A");
    EXPECT_EQ(one.Body, "Cow, Hen, Cat - can you continue the list?");
    auto two = Fill();
    EXPECT_EQ(two.Title, "Category: Animals A");
    EXPECT_EQ(two.Body, "Words in this category: Cow, Hen, Cat.");
    auto three = Fill();
    EXPECT_EQ(three.Title, "What goes with Animals A?");
    // The odd one out comes from the first other category of the database, in the middle.
    const std::vector<std::string> fruits = {"Apple", "Pear", "Plum"};
    // "Cow, " is five characters long. In "Cow, Pear, Cat - ..." the text ", Cat" is found at 9,
    // so 9 - 5 = 4 characters from position 5 give "Pear". Any of the three fruits is accepted.
    const auto middle = three.Body.substr(5, three.Body.find(", Cat") - 5);
    EXPECT_TRUE(std::find(fruits.begin(), fruits.end(), middle) != fruits.end()) << three.Body;
    EXPECT_EQ(three.Body.rfind("Cow, ", 0), 0u) << three.Body;
    EXPECT_NE(three.Body.find(", Cat - which word is extra?"), std::string::npos) << three.Body;
    EXPECT_EQ(Fill().Body, one.Body);
}

TEST_F(NotificationBuilderTest, AReminderWithoutThreeWordsOrTheirTextsGetsTheFixedTextOfItsKind) {
    // Three tiles but one word without a text, then a category of only two tiles.
    SavedLevel({{"Animals", {Tile("cat"), Tile("dog"), Tile("yak")}}});
    EXPECT_EQ(Fill().Title, "Boy names B");
    // Two tiles are enough for the category to be chosen but not for a text of three words, so the
    // second kind falls back as well.
    SavedLevel({{"Animals", {Tile("cat"), Tile("dog")}}});
    EXPECT_EQ(Fill().Title, "Category: Food O");
    SavedLevel({{"Animals", {Tile("cat"), Tile("dog"), Tile("cow")}}});
    EXPECT_EQ(Fill().Title, "What goes with Animals A?");
    // Falling back still uses up a turn: three fills, two of them fixed texts, bring the counter
    // round to 0.
    EXPECT_EQ(builder->TypeCount(), 0);
}

TEST_F(NotificationBuilderTest, ADifficultyThatIsNotANumberEndsTheGatheringThere) {
    // Entry 1 is Fruits, which stands second in the saved level. Animals, before it, is kept,
    // while Planets, after it, is never reached although its own data is untouched.
    database->wordDatabaseFromJson[1].difficulty = "hard";
    SavedLevel({{"Animals", {Tile("cat"), Tile("dog"), Tile("cow")}},
                {"Fruits", {Tile("apple"), Tile("pear"), Tile("plum")}},
                {"Planets", {Tile("mars"), Tile("venus"), Tile("earth")}}});
    builder->FillCategories();
    ASSERT_EQ(builder->Categories().size(), 1u);
    EXPECT_EQ(builder->Categories()[0].Difficult, 2);
}

}  // namespace
}  // namespace tessaline::features::events::notifications::testing
