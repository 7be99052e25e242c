/*
 * Checks how TemplateAt turns a JSON field into a template tree: which fields parse, and when an
 * earlier result is handed out again. The tests compare the returned pointers to tell a reused
 * tree from a newly parsed one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/authored_refs.hpp"

namespace tessaline::engine::scene {
namespace {

nlohmann::json Fields(const char* chipName) {
    // One well-formed template with a single child, a plain string, and an object whose children
    // are not a list; the last two must give null, as an absent key does.
    return nlohmann::json{{"chip", {{"name", chipName}, {"children", nlohmann::json::array({{{"name", "Label"}}})}}},
                          {"path", "Label"},
                          {"broken", {{"children", "not a list"}}}};
}

TEST(TemplateAt, ReadsTemplateFieldsAndAnswersNullForTheRest) {
    const auto f = Fields("Chip");
    struct Case {
        const char* key;
        bool parsed;
    };
    for (const Case& c : {Case{"chip", true}, Case{"missing", false}, Case{"path", false}, Case{"broken", false}}) {
        SCOPED_TRACE(c.key);
        std::string error;
        auto t = TemplateAt(f, c.key, "T", &error);
        EXPECT_EQ(t != nullptr, c.parsed);
        if (c.parsed) {
            EXPECT_EQ(t->GetRoot().name, "Chip");
            ASSERT_EQ(t->GetRoot().children.size(), 1u);
        }
    }
}

TEST(TemplateAt, OneAuthoredTextIsParsedOnceAndAnEditedOneAgain) {
    auto f = Fields("Chip");
    auto first = TemplateAt(f, "chip", "T");
    ASSERT_TRUE(first);
    EXPECT_EQ(TemplateAt(f, "chip", "T"), first);
    // An equal text elsewhere gives the same tree.
    const auto other = Fields("Chip");
    EXPECT_EQ(TemplateAt(other, "chip", "T")->GetRoot().name, "Chip");
    // The same place holding a new text (as when a freed template's memory is reused) is read anew.
    f["chip"]["name"] = "Badge";
    auto edited = TemplateAt(f, "chip", "T");
    ASSERT_TRUE(edited);
    // Since first is still held, its tree must keep the old name while the edited field gets a
    // tree of its own.
    EXPECT_NE(edited, first);
    EXPECT_EQ(edited->GetRoot().name, "Badge");
    EXPECT_EQ(first->GetRoot().name, "Chip");
}

}  // namespace
}  // namespace tessaline::engine::scene
