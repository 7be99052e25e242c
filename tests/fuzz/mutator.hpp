#pragma once
// A small deterministic mutator for JSON inputs: structural changes on the parsed seed (a value replaced by one of
// another type, a number at an edge, a member dropped or doubled, a value or a first member nested 200,000 deep) and
// byte-level ones on the text (bit flips, cuts, splices, stray brackets). The same seed gives the same sequence of inputs.
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessaline::fuzz {

using ojson = nlohmann::ordered_json;

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : _rng(seed) {}

    std::string Mutate(const std::vector<std::string>& seeds) {
        const std::string& seed = seeds[Below(seeds.size())];
        std::string out;
        if (Chance(70)) {
            ojson j = ojson::parse(seed, nullptr, false);
            if (!j.is_discarded()) {
                const int edits = 1 + static_cast<int>(Below(4));
                for (int i = 0; i < edits; ++i) Structural(j);
                out = j.dump(-1, ' ', false, ojson::error_handler_t::replace);
                ExpandDeep(out);
            }
        }
        if (out.empty()) out = seed;
        if (Chance(30)) {
            const int edits = 1 + static_cast<int>(Below(3));
            for (int i = 0; i < edits; ++i) Bytes(out, seeds);
        }
        return out;
    }

    // Levels of the deep values: far past any reader's bound, and deep enough to overflow a stack by recursion.
    static constexpr int kDeepLevels = 200000;

private:
    static constexpr const char* kDeepMarker = "\u0001fuzz-deep\u0001";

    // A value nested kDeepLevels deep: arrays, objects, or a chain of template children.
    std::string DeepText() {
        std::string open, close, leaf;
        int repeats = kDeepLevels;
        switch (Below(3)) {
            case 0:
                open = "[", close = "]";
                break;
            case 1:
                open = "{\"value\":", close = "}", leaf = "1";
                break;
            default:
                open = "{\"name\":\"n\",\"children\":[", close = "]}", repeats = kDeepLevels / 2;
        }
        std::string out;
        out.reserve(static_cast<std::size_t>(repeats) * (open.size() + close.size()) + leaf.size());
        for (int i = 0; i < repeats; ++i) out += open;
        out += leaf;
        for (int i = 0; i < repeats; ++i) out += close;
        return out;
    }

    void ExpandDeep(std::string& text) {
        const std::string quoted = ojson(kDeepMarker).dump();
        for (auto at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at)) {
            const std::string deep = DeepText();
            text.replace(at, quoted.size(), deep);
            at += deep.size();
        }
    }

    std::size_t Below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(_rng); }
    bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }

    // Every value of the document, depth first (the root first).
    static void Collect(ojson& j, std::vector<ojson*>& out) {
        out.push_back(&j);
        if (j.is_structured())
            for (auto& child : j) Collect(child, out);
    }

    ojson Interesting() {
        switch (Below(26)) {
            case 0:
                return nullptr;
            case 1:
                return true;
            case 2:
                return false;
            case 3:
                return 0;
            case 4:
                return -1;
            case 5:
                return 1;
            case 6:
                return std::numeric_limits<std::int32_t>::max();
            case 7:
                return std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
            case 8:
                return std::numeric_limits<std::int32_t>::min();
            case 9:
                return std::numeric_limits<std::int64_t>::min();
            case 10:
                return std::numeric_limits<std::uint64_t>::max();
            case 11:
                return 1e308;
            case 12:
                return -0.5;
            case 13:
                return "";
            case 14:
                return "x";
            case 15:
                return "-7";
            case 16:
                return "99999999999";
            case 17:
                return "../../../etc/passwd";
            case 18:
                return std::string(1, '\0') + "\xff\xfe";
            case 19:
                return "[ ]";
            case 20:
                return "2027-02-30T25:61:00";
            case 21:
                return ojson::array();
            case 22:
                return ojson::object();
            case 23:
                return std::string(70000, 'w');
            case 24:
                return kDeepMarker;  // replaced by deep text once the document is written
            default:
                return static_cast<std::int64_t>(_rng()) >> Below(63);
        }
    }

    void Structural(ojson& root) {
        std::vector<ojson*> nodes;
        Collect(root, nodes);
        if (nodes.size() > 200000) return;
        ojson& node = *nodes[Below(nodes.size())];
        switch (Below(8)) {
            case 0:
            case 1:
            case 2:
                node = Interesting();
                break;
            case 7:  // a deep value as the first member, so that every later member is parsed after it
                if (node.is_object()) {
                    ojson first = ojson::object();
                    first["fuzz_deep"] = kDeepMarker;
                    for (auto& [key, value] : node.items()) first[key] = std::move(value);
                    node = std::move(first);
                } else if (node.is_array()) {
                    node.insert(node.begin(), kDeepMarker);
                } else {
                    node = kDeepMarker;
                }
                break;
            case 3:  // drop a member or an element
                if (node.is_object() && !node.empty()) {
                    auto it = node.begin();
                    std::advance(it, static_cast<std::ptrdiff_t>(Below(node.size())));
                    node.erase(it.key());
                } else if (node.is_array() && !node.empty()) {
                    node.erase(Below(node.size()));
                }
                break;
            case 4:  // double an element, or add a member of a random type
                if (node.is_array() && !node.empty())
                    node.push_back(node[Below(node.size())]);
                else if (node.is_object())
                    node["fuzz_" + std::to_string(Below(4))] = Interesting();
                break;
            case 5:  // wrap the value
                node = Chance(50) ? ojson::array({node}) : ojson{{"value", node}};
                break;
            default:  // a number moved a little or far
                if (node.is_number_integer()) {
                    const std::uint64_t step = Chance(50) ? 1u : 1000000000u;
                    const auto v = static_cast<std::uint64_t>(node.get<std::int64_t>());
                    node = static_cast<std::int64_t>(Chance(50) ? v - step : v + step);  // wraps, never overflows
                } else {
                    node = Interesting();
                }
        }
    }

    void Bytes(std::string& s, const std::vector<std::string>& seeds) {
        if (s.empty()) {
            s = "{";
            return;
        }
        switch (Below(7)) {
            case 0:
                s[Below(s.size())] ^= static_cast<char>(1u << Below(8));
                break;
            case 1:
                s.resize(Below(s.size()));
                break;
            case 2:
                s.erase(Below(s.size()), 1 + Below(16));
                break;
            case 3:
                s.insert(Below(s.size() + 1), std::string(1 + Below(64), "[{\"\\:,]}"[Below(8)]));
                break;
            case 4:
                s.insert(Below(s.size() + 1), std::string(1, static_cast<char>(Below(256))));
                break;
            case 5: {  // splice in a piece of another seed
                const std::string& other = seeds[Below(seeds.size())];
                const std::size_t from = Below(other.size());
                s.insert(Below(s.size() + 1), other.substr(from, Below(256)));
                break;
            }
            default: {  // repeat a piece
                const std::size_t from = Below(s.size());
                s.insert(from, s.substr(from, Below(128)));
            }
        }
    }

    std::mt19937_64 _rng;
};

}  // namespace tessaline::fuzz
