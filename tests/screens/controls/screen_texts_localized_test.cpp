// The screens' texts in the content: every label that follows the locale has its entry in each shipped
// locale, and the screens a player reaches have no fixed English label left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tessaline_source_dir.hpp"

namespace tessaline::screens {
namespace {

namespace fs = std::filesystem;
const fs::path kContent = fs::path(TESSALINE_SOURCE_DIR) / "content";

// A missing or malformed file makes parse throw, so the test that asked for it fails instead of
// going on with empty data.
nlohmann::json Load(const fs::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

// Two letters are the least that counts as wording, so "12/30" or "x2" needs no translation while
// "OK" does. The unsigned char parameter keeps bytes above 127 valid for isalpha.
bool HasWords(const std::string& text) {
    return std::count_if(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) != 0; }) >= 2;
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The size is compared first, as the subtraction would wrap around for a text shorter than the
    // ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// An empty key or table means the component named none; the tests then fall back to the text and
// the default table.
struct Label {
    std::string path, text, key, table;
    bool localized = false;
};

// Walks the template depth first, parents before children. The root's own name is left out of the
// paths: a root holding Panel, which holds title, gives "Panel/title", the form the exceptions
// below are written in.
std::vector<Label> Labels(const nlohmann::json& node, const std::string& path = {}) {
    std::vector<Label> out;
    Label label{path};
    bool hasText = false;
    for (const auto& c : node.value("components", nlohmann::json::array())) {
        const auto type = c.value("type", std::string());
        if (type == "Text") {
            hasText = true;
            label.text = c.value("text", std::string());
        } else if (type == "LocalizeStringEvent") {
            label.localized = true;
            label.key = c.value("key", std::string());
            label.table = c.value("table", std::string());
        }
    }
    // Added after the loop, so the order of the two components on a node does not matter. A node
    // with a localize component but no Text yields no label.
    if (hasText) out.push_back(label);
    for (const auto& child : node.value("children", nlohmann::json::array())) {
        const auto name = child.value("name", std::string());
        auto more = Labels(child, path.empty() ? name : path + "/" + name);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

TEST(ScreenTexts, EveryLabelThatFollowsTheLocaleHasItsEntryInEachLocale) {
    const auto locales = Load(kContent / "localization" / "locales.json");
    for (const auto& file : fs::directory_iterator(kContent / "templates" / "screens")) {
        for (const auto& label : Labels(Load(file.path()))) {
            // A localized label without a key of its own is looked up by its text, which then
            // serves as the key.
            const std::string key = label.key.empty() ? label.text : label.key;
            if (!label.localized || !HasWords(key)) continue;
            // The label's table wins, then the default named in locales.json, then "Strings".
            const std::string table = label.table.empty() ? locales.value("defaultTable", "Strings") : label.table;
            for (const auto& locale : locales["locales"]) {
                const auto code = locale.value("code", std::string());
                // Each locale has a folder named by its code, with one file per table. A locale
                // lacking the whole table file fails here through the parse error.
                const auto strings = Load(kContent / "localization" / code / (table + ".json"));
                EXPECT_TRUE(strings.contains(key))
                    << file.path().filename() << " " << label.path << ": \"" << key << "\" has no entry in " << code;
            }
        }
    }
}

// The labels their screens fill in code (from localised texts of their own) are the exceptions.
TEST(ScreenTexts, TheScreensAPlayerReachesHaveNoFixedEnglishLabel) {
    // Template file names without their extension. A screen is checked only if it is listed here,
    // so a new one that players reach has to be added.
    const std::vector<std::string> screens = {"main_menu_screen",
                                              "win_screen",
                                              "fail_screen",
                                              "no_more_moves_screen",
                                              "pause_dialog",
                                              "settings_screen",
                                              "update_dialog",
                                              "rate_us_dialog",
                                              "like_tessaline_dialog",
                                              "server_error_dialog",
                                              "check_internet_connection_dialog",
                                              "loading_screen",
                                              "gameplay_ui",
                                              "hint_shop_dialog",
                                              "tutorial_win_screen"};
    // Compared with the end of a label's path, so "yourScore" also covers "Panel/card/yourScore".
    // A short ending can therefore excuse labels on several screens.
    const std::vector<std::string> filledInCode = {"Panel/bestScore/score", "Panel/playButton/label",
                                                   "levelTextOnButton/level", "yourScore", "Incorrect/Label"};
    for (const auto& name : screens) {
        for (const auto& label : Labels(Load(kContent / "templates" / "screens" / (name + ".json")))) {
            // A localized label passes here whatever its text says, since its entries are the
            // other test's concern.
            if (label.localized || !HasWords(label.text)) continue;
            const bool inCode = std::any_of(filledInCode.begin(), filledInCode.end(),
                                            [&](const std::string& end) { return EndsWith(label.path, end); });
            EXPECT_TRUE(inCode) << name << " " << label.path << ": \"" << label.text << "\" stays in English";
        }
    }
}

}  // namespace
}  // namespace tessaline::screens
