/*
 * Checks a parsed player document against a table of rules and corrects its numbers in place. The
 * table is built once; a Checker then walks the document once for each rule. Split cuts the rule's
 * path into keys, Walk follows them down the tree, and Check or DropUnknown changes what is found
 * there. Both add their warnings to one list that the caller gets back. A path that leads nowhere
 * in the document is passed over without a warning.
 */
#include "app/save/save_ranges.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace tessaline::app::save {

namespace {

// A rule names its members by a path of keys; "*" stands for every member of an object or element of a list.
// A rule with `allowed` values is an enum: a value outside them becomes allowed[0], or, with `dropFromList`,
// is left out of its list.
struct Rule {
    // A view, so the text must outlive the rule: it points at a literal or at one of the static
    // eventPaths strings.
    std::string_view path;
    // Both bounds are inclusive. They are not read when `allowed` has entries, which is why the
    // enum rules pass 0, 0.
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::vector<int> allowed = {};
    bool dropFromList = false;
};

// The order within these lists matters where a value is replaced, because the first entry is the
// replacement.
const std::vector<int> kTutorialTypes = {0, 1, 2, 3};
const std::vector<int> kDayStates = {0, 1, 2, 3};
const std::vector<int> kIndicatorStates = {0, 1, 2, 3, 4};
// The gap makes this a list rather than a range: 2 and 3 are unknown here and become 0.
const std::vector<int> kPlacements = {0, 1, 4};
const std::vector<int> kRewardTypes = {0, 1};
const std::vector<int> kLevelTypes = {0, 1, 2};

std::vector<Rule> MakeRules() {
    const std::int64_t index = kMaxStoredIndex, count = kMaxStoredCount, lives = kMaxStoredLives,
                       score = kMaxStoredScore;
    // Each "*" goes down one level. In "level_progress.words_data_with_category.*.*.WordsCount"
    // the first one runs over the categories and the second over the tiles of each, so the rule
    // reaches the count of every tile.
    std::vector<Rule> rules = {
        {"current_level_index", 0, index},
        {"previous_rate_view", 0, index},
        {"broom_booster_using", 0, count},
        {"shuffle_count.*", 0, count},
        {"broom_booster_count.*", 0, count},
        {"boosters.*", 0, count},
        {"game_tutorials_data.*", 0, 0, kTutorialTypes, true},
        {"previous_level_info.levelType", 0, 0, kLevelTypes},
        {"fail_showed_info.LevelInfo.levelType", 0, 0, kLevelTypes},
        {"fail_showed_info.FailScreenPlacement", 0, 0, kPlacements},

        {"level_progress.attempts", 0, count},
        {"level_progress.mistakes", 0, count},
        {"level_progress.boosters_used", 0, count},
        {"level_progress.shuffle_used", 0, count},
        {"level_progress.second_chances", 0, count},
        {"level_progress.pluses", 0, count},
        {"level_progress.lives", 0, lives},
        {"level_progress.words_data.*.WordsCount", 0, count},
        {"level_progress.words_data_with_category.*.*.WordsCount", 0, count},
        {"level_progress.categories_order.*.CategoryIndicatorState", 0, 0, kIndicatorStates},

        {"daily_challenge_data.daily_challenge_data_list.*.daily_challenge_level_index", 0, index},
        {"daily_challenge_data.daily_challenge_data_list.*.day_challenge_state", 0, 0, kDayStates},
        {"daily_challenge_data.daily_challenge_data_list.*.undo_used", 0, count},
        {"daily_challenge_data.daily_challenge_data_list.*.shuffle_used", 0, count},
        {"daily_challenge_data.daily_challenge_data_list.*.pluses", 0, count},
        {"daily_challenge_data.daily_challenge_data_list.*.lifes", 0, lives},
        {"daily_challenge_data.daily_challenge_data_list.*.words_data.*.WordsCount", 0, count},
        {"daily_challenge_data.daily_challenge_tutorials.*", 0, 0, kTutorialTypes, true},
        {"daily_challenge_data.daily_challenge_data.daily_challenge_unfinished_mistakes_done", 0, count},
        {"daily_challenge_data.daily_challenge_data.daily_challenge_unfinished_boosters_used", 0, count},
        {"daily_challenge_data.daily_challenge_data.daily_challenge_unfinished_broom_booster_used", 0, count},
        {"daily_challenge_data.broom_booster_using", 0, count},

        {"bonus_level_data.bonus_level_index", 0, index},
        {"bonus_level_data.bonus_level_overall_index", 0, index},
        {"bonus_level_data.bonus_level_since_last_bonus", 0, 255},
        {"bonus_level_data.unfinished_bonus_level_mistakes_done", 0, count},
        {"bonus_level_data.unfinished_bonus_level_boosters_used", 0, count},
        {"bonus_level_data.unfinished_bonus_level_second_chances_used", 0, count},
        {"bonus_level_data.broom_booster_using", 0, count},
        {"bonus_level_data.bonus_level_failed_data.bonus_level_failed_number", 0, index},
        {"bonus_level_data.bonus_level_failed_data.bonus_level_failed_mistakes", 0, count},
        {"bonus_level_data.bonus_level_failed_data.bonus_level_failed_hints_used", 0, count},
        {"bonus_level_data.bonus_level_failed_data.bonus_level_failed_second_chances", 0, count},
        {"bonus_level_data.bonus_level_failed_data.bonus_level_failed_all_words_count", 0, count},
        {"bonus_level_data.bonus_level_failed_data.broom_booster_using", 0, count},
        {"bonus_level_data.bonus_level_failed_data.bonus_level_failed_placement", 0, 0, kPlacements},

        {"event_data.level_resources_info.resources_count.*", 0, count},
        {"event_data.collected_resources_all_level", 0, count},
        {"event_data.collected_resources", 0, count},
        {"event_data.event_screen_last_resource_count", 0, count},
        {"event_data.win_screen_event_info.collected_resources_on_level", 0, count},
        {"event_data.win_screen_event_info.unused_resources", 0, count},
        {"event_data.win_screen_event_info.collected_resources", 0, count},

        {"score_data.today_score.*.score", 0, score},
        {"score_data.weekly_score.*.score", 0, score},
        {"score_data.monthly_score.*.score", 0, score},
        {"score_data.all_time_score", 0, score},
        {"score_data.current_level_score", 0, score},
        {"score_data.current_bonus_daily_score", 0, score},
    };
    // Event records sit in three lists and in the win screen's record; the rules keep views of these texts.
    static std::vector<std::string> eventPaths = [] {
        // Four places times four members give sixteen paths, such as
        // "event_data.events.*.stages.*.reward_count". The list is complete before a rule takes a
        // view of it and is not changed later, so the views stay valid.
        std::vector<std::string> out;
        for (std::string_view list : {"event_data.events.*", "event_data.currentActiveEvents.*",
                                      "event_data.finishedEventsIds.*", "event_data.win_screen_event_info.event_info"})
            for (std::string_view member : {".resource_count_on_level.*", ".stages.*.resource_count",
                                            ".stages.*.reward_count", ".stages.*.rewards.*"})
                out.push_back(std::string(list) + std::string(member));
        return out;
    }();
    for (const auto& path : eventPaths) {
        // Rewards are enum values and are dropped from their list when unknown; the other three
        // members are plain counts.
        if (path.ends_with(".rewards.*"))
            rules.push_back({path, 0, 0, kRewardTypes, true});
        else
            rules.push_back({path, 0, count});
    }
    return rules;
}

// Cuts "boosters.*" into "boosters" and "*". After the last key, find gives npos, so substr takes
// the rest and the loop ends. An empty path gives no parts. The parts are views into the given
// path, not copies.
std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        auto dot = path.find('.');
        parts.push_back(path.substr(0, dot));
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
    }
    return parts;
}

// The integer a stored number stands for, when it is one (integral decimals count; others are left to the
// member rules).
std::optional<std::int64_t> Integer(const Json& value) {
    // Unsigned numbers must be taken first, because the JSON library's is_number_integer is true
    // for them too. One above the signed maximum is held at that maximum, as a plain cast would
    // turn it negative and report the wrong bound.
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        double d = value.get<double>();
        // 3.0 counts as 3, while 2.5 and non-finite numbers give no integer.
        if (!std::isfinite(d) || d != std::floor(d)) return std::nullopt;
        // The limit lies just below the largest 64-bit integer, about 9.223e18. Casting a double
        // beyond that range is undefined, so such values are settled before the cast.
        if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
        if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

bool Allowed(const Rule& rule, std::int64_t v) {
    for (int a : rule.allowed)
        if (a == v) return true;
    return false;
}

class Checker {
public:
    explicit Checker(std::vector<std::string>& lines) : _lines(lines) {}

    // Starts with an empty location, which Join takes as the sign to add no leading dot.
    void Apply(const Rule& rule, Json& document) {
        const auto parts = Split(rule.path);
        Walk(rule, parts, 0, document, "");
    }

private:
    // Goes one path part deeper with each call, while `where` grows into a readable location such
    // as "level_progress.words_data[3].WordsCount". A missing key or a node of the wrong kind ends
    // that branch without a change.
    void Walk(const Rule& rule, const std::vector<std::string_view>& parts, std::size_t at, Json& node,
              const std::string& where) {
        if (at == parts.size()) return Check(rule, node, where);
        const std::string_view part = parts[at];
        const bool last = at + 1 == parts.size();
        if (part == "*") {
            if (node.is_array()) {
                // An element cannot remove itself, so a drop rule stops one part early and works
                // on the whole list.
                if (last && rule.dropFromList) return DropUnknown(rule, node, where);
                for (std::size_t i = 0; i < node.size(); ++i)
                    Walk(rule, parts, at + 1, node[i], where + "[" + std::to_string(i) + "]");
            } else if (node.is_object()) {
                for (auto& [key, child] : node.items()) Walk(rule, parts, at + 1, child, Join(where, key));
            }
            return;
        }
        if (!node.is_object()) return;
        auto it = node.find(std::string(part));
        if (it != node.end()) Walk(rule, parts, at + 1, *it, Join(where, part));
    }

    void Check(const Rule& rule, Json& value, const std::string& where) {
        // Text, null, booleans and fractions give no integer and stay as they are.
        const auto v = Integer(value);
        if (!v) return;
        if (!rule.allowed.empty()) {
            if (Allowed(rule, *v)) return;
            // The note must come before the assignment, because it prints the old value.
            Note(where, value, std::to_string(rule.allowed.front()) + " (not a known value)");
            value = rule.allowed.front();
            return;
        }
        if (*v >= rule.min && *v <= rule.max) return;
        // With bounds 0 and 100, a stored 150 becomes 100 and a stored -3 becomes 0.
        const std::int64_t bound = *v < rule.min ? rule.min : rule.max;
        Note(where, value,
             std::to_string(bound) + (*v < rule.min ? " (the least it may be)" : " (the most it may be)"));
        value = bound;
    }

    void DropUnknown(const Rule& rule, Json& list, const std::string& where) {
        // Runs from the back, so an erase does not shift the elements still to be visited and each
        // reported index is the one in the stored list. From [0, 9, 2, 7] with 0 to 3 allowed,
        // index 3 goes first, then index 1, which leaves [0, 2]. The test comes before the
        // decrement, so an empty list ends at once.
        for (std::size_t i = list.size(); i-- > 0;) {
            const auto v = Integer(list[i]);
            if (!v || Allowed(rule, *v)) continue;
            _lines.push_back(where + "[" + std::to_string(i) + "]: " + list[i].dump() +
                             " is not a known value; it is left out");
            list.erase(i);
        }
    }

    void Note(const std::string& where, const Json& was, const std::string& now) {
        _lines.push_back(where + ": " + was.dump() + " is out of range; " + now + " is used");
    }

    static std::string Join(const std::string& where, std::string_view key) {
        return where.empty() ? std::string(key) : where + "." + std::string(key);
    }

    // Borrowed from the caller, so the list must outlive the Checker.
    std::vector<std::string>& _lines;
};

}  // namespace

std::vector<std::string> ClampSaveRanges(Json& document) {
    // Built on the first call and only read afterwards.
    static const std::vector<Rule> rules = MakeRules();
    std::vector<std::string> lines;
    // A document that is not an object is returned unchanged with no lines.
    if (!document.is_object()) return lines;
    Checker checker(lines);
    for (const auto& rule : rules) checker.Apply(rule, document);
    return lines;
}

}  // namespace tessaline::app::save
