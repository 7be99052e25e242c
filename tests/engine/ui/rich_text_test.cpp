// Rich text of a label: "<b>".."</b>" spans drawn with the bold face, the tags taking no room, lines wrapped
// across spans; a plain label draws its tags as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/font_cache.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::engine::ui {
namespace {

using Runs = std::vector<TextRun>;

// The second argument is the label's own face, in force outside the tags: when it is true, the
// tagged and untagged text of "x y" join into one bold run, since neighbouring pieces of the same
// face merge. Nested spans stay bold until the outermost one closes, a stray closing tag vanishes
// without splitting the run, an unclosed span lasts to the end, and an empty span gives no run at
// all. Only the bold tag is recognised; the italic one stays in the text.
TEST(RichText, BoldMarksSplitTheTextIntoRuns) {
    struct Case {
        const char* text;
        bool bold;
        Runs runs;
    };
    const Case cases[] = {
        {"plain", false, {{"plain", false}}},
        {"<b>January</b> <b>1</b>\n done", false, {{"January", true}, {" ", false}, {"1", true}, {"\n done", false}}},
        {"a <b>b <b>c</b> d</b> e", false, {{"a ", false}, {"b c d", true}, {" e", false}}},
        {"a </b>b <i>c</i>", false, {{"a b <i>c</i>", false}}},
        {"<b>open to the end", false, {{"open to the end", true}}},
        {"x <b>y</b>", true, {{"x y", true}}},
        {"<b></b>", false, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseBoldRuns(c.text, c.bold), c.runs) << c.text;
}

class RichTextLabel : public ::testing::Test {
protected:
    // Size 40 is also the size passed to MeasureWidth in the expectations below, so the two must
    // change together. The scene owns the label, which lets a test hold several of them by
    // reference.
    Text& Label(const std::string& content, float width, bool rich = true) {
        auto& o = scene.CreateObject("label");
        o.GetTransform().SetSizeDelta({width, 200});
        auto& t = o.AddComponent<Text>();
        t.SetFontSize(40);
        t.SetRichText(rich);
        t.SetText(content);
        return t;
    }
    // Draws into a fresh list, so the commands are this label's alone and their indexes start at
    // 0.
    static std::vector<render::DrawCommand> Drawn(const Text& t) {
        render::DrawList list;
        t.Draw(list, {});
        return list.commands;
    }
    scene::Scene scene;
    FontCache& fc = FontCache::Instance();
};

TEST_F(RichTextLabel, BoldSpansDrawWithTheBoldFaceOnOneLine) {
    auto& t = Label("<b>January</b> <b>1</b>", 1000);
    EXPECT_EQ(t.GetLines(), std::vector<std::string>{"January 1"});
    const auto drawn = Drawn(t);
    // Fatal on purpose: drawn[0] is read next, and an empty list would be indexed out of range.
    ASSERT_EQ(drawn.size(), 1u) << "the bold face's command only: the space between is not drawn";
    const auto& bold = drawn[0];
    ASSERT_TRUE(bold.bold);
    ASSERT_EQ(bold.lines.size(), 2u);
    EXPECT_EQ(bold.lines[0].text, "January");
    EXPECT_EQ(bold.lines[1].text, "1");
    EXPECT_FLOAT_EQ(bold.lines[0].topLeft.y, bold.lines[1].topLeft.y);
    // "1" starts after "January" and the space, measured in their faces; the line is centred as a whole.
    const float january = fc.MeasureWidth("January", 40, true), space = fc.MeasureWidth(" ", 40, false);
    EXPECT_NEAR(bold.lines[1].topLeft.x - bold.lines[0].topLeft.x, january + space, 0.01);
    const float whole = january + space + fc.MeasureWidth("1", 40, true);
    // With the line centred on the origin, a whole width of 300 would put the first word at x =
    // -150.
    EXPECT_NEAR(bold.lines[0].topLeft.x, -whole / 2, 0.01);
    EXPECT_NEAR(t.GetPreferredWidth(), whole, 0.01);
}

TEST_F(RichTextLabel, LinesBreakAtNewlinesAndWrapAcrossSpans) {
    auto& t = Label("<b>January</b> <b>1</b>\n Daily challenge is complete!", 1000);
    ASSERT_EQ(t.GetLines().size(), 2u);
    // The newline itself is dropped from the line, while the space after it is kept.
    EXPECT_EQ(t.GetLines()[1], " Daily challenge is complete!");
    const auto runs = t.GetLineRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1], (Runs{{" Daily challenge is complete!", false}}));
    EXPECT_NEAR(t.GetPreferredHeight(), 2 * t.GetLineHeight(), 0.01);

    // A narrow label: wrapped at spaces, a bold word carried whole to the next line.
    const float width = fc.MeasureWidth("three", 40, true) + fc.MeasureWidth(" four", 40, false) + 2;
    // The width holds "three four" in its two faces with 2 units to spare, so the break has to
    // fall after "two". The space at that break belongs to neither line.
    auto& narrow = Label("one two <b>three</b> four", width);
    EXPECT_EQ(narrow.GetLines(), (std::vector<std::string>{"one two", "three four"}));
    EXPECT_EQ(narrow.GetLineRuns()[1], (Runs{{"three", true}, {" four", false}}));
}

TEST_F(RichTextLabel, APlainLabelOrOneWithoutMarksDrawsAsBefore) {
    auto& plain = Label("<b>January</b>", 1000, false);
    EXPECT_EQ(plain.GetLines(), std::vector<std::string>{"<b>January</b>"});
    // Fatal because the next check indexes the first command.
    ASSERT_EQ(Drawn(plain).size(), 1u);
    EXPECT_FALSE(Drawn(plain)[0].bold);

    auto& unmarked = Label("no marks here", 1000);
    auto& reference = Label("no marks here", 1000, false);
    EXPECT_EQ(Drawn(unmarked)[0].lines, Drawn(reference)[0].lines);
    EXPECT_FLOAT_EQ(unmarked.GetPreferredWidth(), reference.GetPreferredWidth());

    // Switched on after the text was measured: measured again.
    EXPECT_GT(plain.GetPreferredWidth(), fc.MeasureWidth("January", 40, true) + 1);
    plain.SetRichText(true);
    // The tags no longer count, and the word is now measured in the bold face.
    EXPECT_NEAR(plain.GetPreferredWidth(), fc.MeasureWidth("January", 40, true), 0.01);
}

}  // namespace
}  // namespace tessaline::engine::ui
