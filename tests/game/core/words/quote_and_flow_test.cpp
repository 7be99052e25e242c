// Quote layouts and tile texts, and the flow layout's placement.
#include <gtest/gtest.h>

#include "game/core/words/flow_layout_group.hpp"
#include "game/core/words/quote_layout.hpp"

namespace tessaline::game {
namespace {

// Braces mark a word as predefined; QuoteLayout strips them, so {the} is stored as the.
levels::QuoteData TheCatSat() {
    levels::QuoteData q;
    q.id = 12;
    q.quote = "the cat sat";
    q.words = {"{the}", "cat", "{sat}"};
    return q;
}

std::vector<bool> Revealed(const QuoteLayout& l) {
    std::vector<bool> out;
    for (const auto& w : l.Words()) out.push_back(w.Revealed());
    return out;
}

TEST(QuoteLayoutTest, FixedWordsStartRevealedOnlyInTheBubblesLayout) {
    QuoteLayout bubble(TheCatSat(), true), word(TheCatSat(), false);
    EXPECT_EQ(Revealed(bubble), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Revealed(word), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(word.Words()[0].Predefined());
    EXPECT_FALSE(word.Words()[1].Predefined());
    EXPECT_EQ(word.Words()[0].Word(), "the");
}

// RevealWord acts on each place that holds the word, here indexes 1 and 3. The merge then carries
// the revealed flags over and turns the plain layout into a bubble.
TEST(QuoteLayoutTest, RevealAndMergeCarryTheBubblesWordsAndARepeatedWordRevealsBothPlaces) {
    auto data = TheCatSat();
    data.words = {"{the}", "cat", "saw", "cat"};
    QuoteLayout bubble(data, true), word(data, false);
    bubble.RevealWord("cat");
    EXPECT_EQ(Revealed(bubble), (std::vector<bool>{true, true, false, true}));
    EXPECT_TRUE(word.MergeQuoteLayout(bubble));
    EXPECT_TRUE(word.IsQuoteBubble());
    EXPECT_EQ(Revealed(word), (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(word.Words()[0].Word(), "the");
}

TEST(QuoteLayoutTest, MergingAnotherQuoteIsRefused) {
    auto other = TheCatSat();
    // The id stays 12 in both, so it is the differing quote text that gets the merge refused, and
    // a keeps its flags.
    other.quote = "another quote";
    QuoteLayout a(TheCatSat(), false), b(other, true);
    EXPECT_FALSE(a.MergeQuoteLayout(b));
    EXPECT_EQ(Revealed(a), (std::vector<bool>{false, false, false}));
}

TEST(QuoteTileTextTest, OnlyTheTrailingIdAndMarkerAreRemoved) {
    struct Case {
        const char* text;
        int id;
        bool bubble;
        const char* word;
    };
    // The marker and the digits after it are cut from the end, so digits inside the text survive:
    // 12thQuoteWord12 gives 12th with id 12, though the same number also leads the text.
    const Case cases[] = {
        {"catQuoteWord12", 12, false, "cat"},
        {"12thQuoteWord12", 12, false, "12th"},
        {"in 1984 we sawQuoteBubble19", 19, true, "in 1984 we saw"},
        {"theQuoteWord7", 7, false, "the"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = ParseQuoteTileText(c.text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->QuoteId, c.id);
        EXPECT_EQ(parsed->IsBubble, c.bubble);
        EXPECT_EQ(parsed->Text, c.word);
    }
    // A marker without an id doesn't parse, so the result is empty.
    EXPECT_FALSE(ParseQuoteTileText("catQuoteWord"));
}

std::vector<float> Xs(const std::vector<FlowItemPlacement>& p) {
    std::vector<float> out;
    for (auto& i : p) out.push_back(i.x);
    return out;
}
std::vector<float> Ys(const std::vector<FlowItemPlacement>& p) {
    std::vector<float> out;
    for (auto& i : p) out.push_back(i.y);
    return out;
}

TEST(FlowLayoutTest, ItemsWrapWhenTheRowWouldOverflow) {
    FlowLayoutSettings s;
    s.availableWidth = 300;
    s.spacing = {10, 5};
    float bottom = 0;
    // Two items take 100 + 10 + 100 = 210; a third would reach 320, past 300, so it wraps to y =
    // 20 + 5 = 25 and the bottom is 25 + 30 = 55.
    auto p = FlowLayoutPlace({{100, 20}, {100, 20}, {100, 30}}, s, &bottom);
    EXPECT_EQ(Xs(p), (std::vector<float>{0, 110, 0}));
    EXPECT_EQ(Ys(p), (std::vector<float>{0, 0, 25}));
    EXPECT_EQ(bottom, 55);
    // An item wider than the space stands alone.
    p = FlowLayoutPlace({{50, 10}, {400, 10}, {50, 10}}, s);
    EXPECT_EQ(Ys(p), (std::vector<float>{0, 15, 30}));
}

TEST(FlowLayoutTest, JustifiedRowsSpreadWhenTheGapStaysUnderTheMaximum) {
    FlowLayoutSettings s;
    s.justify = true;
    s.maxHorizontalSpacing = 50;
    s.availableWidth = 300;
    // The first row uses 200 of 300, which leaves 100 for its one gap. At width 240 the spare is
    // 40, under the maximum of 50, so the second item moves to 100 + 40 = 140.
    auto p = FlowLayoutPlace({{100, 10}, {100, 10}, {150, 10}}, s);
    EXPECT_EQ(Xs(p), (std::vector<float>{0, 100, 0}));  // gap 100 > 50: plain
    s.availableWidth = 240;
    p = FlowLayoutPlace({{100, 10}, {100, 10}, {150, 10}}, s);
    EXPECT_EQ(Xs(p), (std::vector<float>{0, 140, 0}));
    // A single item: spare width keeps it plain, none puts it at the left padding; never a division by 0.
    s.paddingLeft = 7;
    p = FlowLayoutPlace({{300, 10}}, s);
    EXPECT_EQ(Xs(p), (std::vector<float>{7}));
}

TEST(FlowLayoutTest, UpperCentreCentresPlainRows) {
    FlowLayoutSettings s;
    s.availableWidth = 300;
    s.upperCentre = true;
    s.paddingLeft = 10;
    // The row is 200 wide, so half of the spare 100 is added to the padding: 10 + 50 = 60, then 60
    // + 100 = 160.
    auto p = FlowLayoutPlace({{100, 10}, {100, 10}}, s);
    EXPECT_EQ(Xs(p), (std::vector<float>{60, 160}));
}

}  // namespace
}  // namespace tessaline::game
