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
// member by member; integers, booleans and plain printable ASCII texts are written directly, and everything
// else (decimal numbers, texts needing escapes or UTF-8 checks, types with a codec) goes through the JSON
// library's own serializer, so the bytes stay identical.

namespace detail {

inline void AppendIndent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }

// A subtree at the given nesting, through the library's pretty printer.
inline void AppendJsonTree(std::string& out, const Json& j, int depth) {
    nlohmann::detail::serializer<Json> serializer(nlohmann::detail::output_adapter<char, std::string>(out), ' ',
                                                  Json::error_handler_t::replace);
    serializer.dump(j, true, false, 2, static_cast<unsigned int>(depth) * 2);
}

inline void AppendJsonString(std::string& out, std::string_view text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') {
            out += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
            return;
        }
    }
    out += '"';
    out.append(text);
    out += '"';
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
}  // namespace detail

template <class T>
void AppendJsonText(std::string& out, const T& value, int depth) {
    if constexpr (detail::HasTextCodec<T>) {
        JsonCodec<T>::AppendText(out, value);
    } else if constexpr (detail::HasCodec<T>) {
        detail::AppendJsonTree(out, JsonCodec<T>::Write(value), depth);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_floating_point_v<T>) {
        detail::AppendJsonTree(out, ToJson(value), depth);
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
            out += first ? "{\n" : ",\n";
            first = false;
            detail::AppendIndent(out, depth + 1);
            detail::AppendJsonString(out, key);
            out += ": ";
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
