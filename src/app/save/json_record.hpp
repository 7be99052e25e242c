#pragma once

// Field-table JSON for plain records.
//
// A record lists its members once:
//     template <class S, class V> static void Fields(S& s, V&& v) { v("key", s.member); ... }
// and gets a writer (every member, in table order, absent ones as null) and a filling reader
// (keys in any order, unknown keys ignored, a missing key keeps the member, null empties a
// nullable member). Types without a table specialise `JsonCodec<T>` with static `Write(const T&) -> Json` and
// `Read(const Json&, T&, JsonReader&)`.

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessaline::app::save {

using Json = nlohmann::ordered_json;

// Insertion-ordered dictionary with text keys.
template <class T>
class OrderedMap {
public:
    using Entry = std::pair<std::string, T>;

    T* Find(const std::string& key) {
        for (auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    const T* Find(const std::string& key) const {
        for (const auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    bool Contains(const std::string& key) const { return Find(key) != nullptr; }
    // Sets the value of an existing key in place, or appends a new entry.
    T& Set(const std::string& key, T value) {
        if (T* found = Find(key)) {
            *found = std::move(value);
            return *found;
        }
        entries_.emplace_back(key, std::move(value));
        return entries_.back().second;
    }
    bool Remove(const std::string& key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == key) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    void Clear() { entries_.clear(); }
    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const Entry& Back() const { return entries_.back(); }
    Entry& Back() { return entries_.back(); }
    bool operator==(const OrderedMap&) const = default;

private:
    std::vector<Entry> entries_;
};

// Collects type problems met while reading. A lenient reader (the player save) skips the member
// and goes on; a strict caller (the remote settings) rejects the whole text when any was met.
class JsonReader {
public:
    void Problem(const std::string& what) { problems_.push_back(path_ + ": " + what); }
    const std::vector<std::string>& Problems() const { return problems_; }
    bool Ok() const { return problems_.empty(); }

    class Scope {
    public:
        Scope(JsonReader& r, const std::string& part) : r_(r), saved_(r.path_.size()) {
            r_.path_ += r_.path_.empty() ? part : "." + part;
        }
        ~Scope() { r_.path_.resize(saved_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        JsonReader& r_;
        std::size_t saved_;
    };

private:
    std::string path_;
    std::vector<std::string> problems_;
};

template <class T>
concept JsonRecord = requires {
    typename T::JsonRecordTag;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsOrderedMap : std::false_type {};
template <class T>
struct IsOrderedMap<OrderedMap<T>> : std::true_type {};

// A float written in its shortest decimal form (0.1f is written as 0.1, not 0.10000000149).
inline Json FloatToJson(float f) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    return Json(std::stod(std::string(buf, res.ptr)));
}

template <class T>
struct JsonCodec;

namespace detail {
template <class T>
concept HasCodec = requires(const Json& j, const T& c, T& t, JsonReader& r) {
    { JsonCodec<T>::Write(c) } -> std::convertible_to<Json>;
    JsonCodec<T>::Read(j, t, r);
};
}  // namespace detail

template <class T>
Json ToJson(const T& value);
template <class T>
void FillFromJson(const Json& j, T& out, JsonReader& r);

template <class T>
Json ToJson(const T& value) {
    if constexpr (detail::HasCodec<T>) {
        return JsonCodec<T>::Write(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return FloatToJson(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return Json(static_cast<double>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return Json(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(value)));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        if (!value) return Json(nullptr);
        return ToJson(*value);
    } else if constexpr (IsVector<T>::value) {
        Json arr = Json::array();
        auto& items = arr.get_ref<Json::array_t&>();
        items.reserve(value.size());
        for (const auto& e : value) items.push_back(ToJson(e));
        return arr;
    } else if constexpr (IsOrderedMap<T>::value) {
        Json obj = Json::object();
        for (const auto& [k, v] : value) obj[k] = ToJson(v);
        return obj;
    } else if constexpr (JsonRecord<T>) {
        // Keys of a record are distinct, so members are appended without a lookup.
        Json obj = Json::object();
        auto& members = obj.get_ref<Json::object_t&>();
        T::Fields(value,
                  [&members](const char* key, const auto& member) { members.emplace_back(key, ToJson(member)); });
        return obj;
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this type");
    }
}

// ---- text without the tree ----
//
// AppendJsonText(out, value, depth) appends exactly the text of ToJson(value).dump(2, ' ', false, replace)
// (as written at nesting `depth`) without building the document tree: records, lists and maps are written
// member by member; integers, booleans and plain printable ASCII texts are written directly, decimal numbers
// through the library's own number formatter, and everything else (texts needing escapes or UTF-8 checks,
// types with a codec but no text form) through the library's serializer, so the bytes stay identical.

namespace detail {

inline void AppendIndent(std::string& out, int depth) {
    static constexpr std::string_view kSpaces = "                                                                ";
    std::size_t n = static_cast<std::size_t>(depth) * 2;
    for (; n > kSpaces.size(); n -= kSpaces.size()) out.append(kSpaces);
    out.append(kSpaces.data(), n);
}

// A subtree at the given nesting, through the library's pretty printer.
inline void AppendJsonTree(std::string& out, const Json& j, int depth) {
    nlohmann::detail::serializer<Json> serializer(nlohmann::detail::output_adapter<char, std::string>(out), ' ',
                                                  Json::error_handler_t::replace);
    serializer.dump(j, true, false, 2, static_cast<unsigned int>(depth) * 2);
}

// Printable ASCII other than the quote and the backslash: written as it is, with no escape and no UTF-8 check.
inline bool IsPlainText(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
    return true;
}

inline void AppendJsonString(std::string& out, std::string_view text) {
    if (!IsPlainText(text)) {
        out += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    const std::size_t at = out.size();
    out.resize(at + text.size() + 2);
    char* p = out.data() + at;
    *p++ = '"';
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    p[text.size()] = '"';
}

// The start of an object member: "{\n" (the first) or ",\n", the indent of depth, the quoted key and ": ".
inline void AppendMemberStart(std::string& out, bool first, int depth, std::string_view key) {
    if (depth < 0 || !IsPlainText(key)) {
        out += first ? "{\n" : ",\n";
        AppendIndent(out, depth);
        AppendJsonString(out, key);
        out += ": ";
        return;
    }
    const std::size_t indent = static_cast<std::size_t>(depth) * 2;
    const std::size_t at = out.size();
    out.resize(at + indent + key.size() + 6);
    char* p = out.data() + at;
    *p++ = first ? '{' : ',';
    *p++ = '\n';
    std::memset(p, ' ', indent);
    p += indent;
    *p++ = '"';
    if (!key.empty()) std::memcpy(p, key.data(), key.size());
    p += key.size();
    *p++ = '"';
    *p++ = ':';
    *p = ' ';
}

// A double as the library's serializer writes it: its shortest round-trip form ("0.1", "1.0", "1e-07"), null
// when not finite.
inline void AppendDouble(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out.append("null");
        return;
    }
    char buf[64];
    const char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, static_cast<std::size_t>(end - buf));
}

// A float as FloatToJson gives it (the shortest decimal form of the float, read as a double), through a small
// cache keyed by the float's bits: documents repeat the same few values (colours, times).
inline void AppendFloat(std::string& out, float f) {
    struct Entry {
        std::uint32_t bits = 0;
        std::uint8_t size = 0;  // 0: empty
        char text[31];
    };
    static thread_local Entry cache[64];
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Entry& e = cache[(bits ^ (bits >> 13) ^ (bits >> 23)) & 63];
    if (e.size != 0 && e.bits == bits) {
        out.append(e.text, e.size);
        return;
    }
    const std::size_t before = out.size();
    if (!std::isfinite(f)) {
        out.append("null");
    } else {
        char buf[32];
        auto shortest = std::to_chars(buf, buf + sizeof buf, f);
        double d = 0;
        std::from_chars(buf, shortest.ptr, d);
        AppendDouble(out, d);
    }
    const std::size_t size = out.size() - before;
    if (size < sizeof e.text) {
        std::memcpy(e.text, out.data() + before, size);
        e.size = static_cast<std::uint8_t>(size);
        e.bits = bits;
    }
}

inline void AppendInteger(std::string& out, std::int64_t v) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

}  // namespace detail

namespace detail {
// A codec may also append its text directly: static AppendText(std::string&, const T&).
template <class T>
concept HasTextCodec = requires(std::string& out, const T& c) {
    JsonCodec<T>::AppendText(out, c);
};
// Or with the nesting depth, for a multi-line text: static AppendText(std::string&, const T&, int depth).
template <class T>
concept HasIndentedTextCodec = requires(std::string& out, const T& c, int depth) {
    JsonCodec<T>::AppendText(out, c, depth);
};
}  // namespace detail

template <class T>
void AppendJsonText(std::string& out, const T& value, int depth) {
    if constexpr (detail::HasIndentedTextCodec<T>) {
        JsonCodec<T>::AppendText(out, value, depth);
    } else if constexpr (detail::HasTextCodec<T>) {
        JsonCodec<T>::AppendText(out, value);
    } else if constexpr (detail::HasCodec<T>) {
        detail::AppendJsonTree(out, JsonCodec<T>::Write(value), depth);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, float>) {
        detail::AppendFloat(out, value);
    } else if constexpr (std::is_floating_point_v<T>) {
        detail::AppendDouble(out, static_cast<double>(value));
    } else if constexpr (std::is_integral_v<T>) {
        detail::AppendInteger(out, static_cast<std::int64_t>(value));
    } else if constexpr (std::is_enum_v<T>) {
        detail::AppendInteger(out, static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(value)));
    } else if constexpr (std::is_same_v<T, std::string>) {
        detail::AppendJsonString(out, value);
    } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        if (!value)
            out += "null";
        else
            AppendJsonText(out, *value, depth);
    } else if constexpr (IsVector<T>::value) {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        bool first = true;
        for (const auto& e : value) {
            if (!first) out += ",\n";
            first = false;
            detail::AppendIndent(out, depth + 1);
            AppendJsonText(out, e, depth + 1);
        }
        out += '\n';
        detail::AppendIndent(out, depth);
        out += ']';
    } else if constexpr (IsOrderedMap<T>::value || JsonRecord<T>) {
        bool first = true;
        auto member = [&](const std::string_view key, const auto& v) {
            detail::AppendMemberStart(out, first, depth + 1, key);
            first = false;
            AppendJsonText(out, v, depth + 1);
        };
        if constexpr (IsOrderedMap<T>::value) {
            for (const auto& [k, v] : value) member(k, v);
        } else {
            T::Fields(value, [&member](const char* key, const auto& v) { member(key, v); });
        }
        if (first) {
            out += "{}";
            return;
        }
        out += '\n';
        detail::AppendIndent(out, depth);
        out += '}';
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this type");
    }
}

namespace detail {
template <class I>
bool ReadInteger(const Json& j, I& out, JsonReader& r) {
    std::int64_t v = 0;
    if (j.is_number_integer()) {
        v = j.get<std::int64_t>();
    } else if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            r.Problem("integer out of range");
            return false;
        }
        v = static_cast<std::int64_t>(u);
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        if (d != static_cast<double>(static_cast<std::int64_t>(d))) {
            r.Problem("expected an integer");
            return false;
        }
        v = static_cast<std::int64_t>(d);
    } else {
        r.Problem(std::string("expected an integer, found ") + j.type_name());
        return false;
    }
    if (v < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
        v > static_cast<std::int64_t>(std::numeric_limits<I>::max())) {
        r.Problem("integer out of range");
        return false;
    }
    out = static_cast<I>(v);
    return true;
}
}  // namespace detail

// Fills `out` from `j`. Members the text does not carry keep their values.
template <class T>
void FillFromJson(const Json& j, T& out, JsonReader& r) {
    if constexpr (detail::HasCodec<T>) {
        JsonCodec<T>::Read(j, out, r);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean())
            out = j.get<bool>();
        else
            r.Problem(std::string("expected a boolean, found ") + j.type_name());
    } else if constexpr (std::is_floating_point_v<T>) {
        if (j.is_number())
            out = static_cast<T>(j.get<double>());
        else
            r.Problem(std::string("expected a number, found ") + j.type_name());
    } else if constexpr (std::is_integral_v<T>) {
        detail::ReadInteger(j, out, r);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (detail::ReadInteger(j, raw, r)) out = static_cast<T>(raw);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_string())
            out = j.get<std::string>();
        else if (j.is_null())
            out.clear();
        else
            r.Problem(std::string("expected a text, found ") + j.type_name());
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        typename T::value_type v = out ? *out : typename T::value_type{};
        std::size_t before = r.Problems().size();
        FillFromJson(j, v, r);
        if (r.Problems().size() == before) out = std::move(v);
    } else if constexpr (IsSharedPtr<T>::value) {
        using E = typename T::element_type;
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_object() && JsonRecord<E>) {
            r.Problem(std::string("expected an object, found ") + j.type_name());
            return;
        }
        if (!out) out = std::make_shared<E>();
        FillFromJson(j, *out, r);
    } else if constexpr (IsVector<T>::value) {
        if (j.is_null()) {
            out.clear();
            return;
        }
        if (!j.is_array()) {
            r.Problem(std::string("expected an array, found ") + j.type_name());
            return;
        }
        using E = typename T::value_type;
        T result;
        result.reserve(j.size());
        std::size_t index = 0;
        for (const auto& item : j) {
            JsonReader::Scope scope(r, "[" + std::to_string(index++) + "]");
            std::size_t before = r.Problems().size();
            E e{};
            FillFromJson(item, e, r);
            if (r.Problems().size() == before) result.push_back(std::move(e));
        }
        out = std::move(result);
    } else if constexpr (IsOrderedMap<T>::value) {
        if (j.is_null()) {
            out.Clear();
            return;
        }
        if (!j.is_object()) {
            r.Problem(std::string("expected an object, found ") + j.type_name());
            return;
        }
        for (const auto& [k, item] : j.items()) {
            JsonReader::Scope scope(r, k);
            std::size_t before = r.Problems().size();
            std::decay_t<decltype(*out.Find(k))> v{};
            FillFromJson(item, v, r);
            if (r.Problems().size() == before) out.Set(k, std::move(v));
        }
    } else if constexpr (JsonRecord<T>) {
        if (!j.is_object()) {
            r.Problem(std::string("expected an object, found ") + j.type_name());
            return;
        }
        T::Fields(out, [&j, &r](const char* key, auto& member) {
            auto it = j.find(key);
            if (it == j.end()) return;
            JsonReader::Scope scope(r, key);
            FillFromJson(*it, member, r);
        });
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this type");
    }
}

// Reads a record constructed with its default values.
template <class T>
T FromJson(const Json& j, JsonReader& r) {
    T value{};
    FillFromJson(j, value, r);
    return value;
}

}  // namespace tessaline::app::save
