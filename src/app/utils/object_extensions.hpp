#pragma once
// JSON text and key-value store operations, over the save's JSON forms (app/save/json_record.hpp): records
// with a field table, codecs, numbers, texts, optionals, lists and ordered maps.
//
// - ToJson: indented text (two spaces per level, one member per line).
// - FromJson: bad text throws engine::FormatException; so does a member of the wrong type.
// - DeserializeConfig: like FromJson, but any error gives nullopt, silently.
// - SaveToStore: writes ToJson(obj) as the text entry `key` and flushes the store at once.
// - LoadFromStore: when the key holds a non-empty text, fills the existing object: members present replace
//   the object's values, absent members keep theirs, lists are replaced by the stored ones. Text that does not parse
//   throws engine::FormatException (the object is unchanged); a member of the wrong type is skipped with a logged
//   warning and the rest is read.
#include <optional>
#include <string>
#include <string_view>

#include "app/save/json_record.hpp"
#include "engine/core/exceptions.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::app::utils {

namespace detail {
save::Json ParseJsonText(std::string_view json);  // throws engine::FormatException
std::string DumpIndented(const save::Json& json);
void WarnProblems(std::string_view key, const save::JsonReader& reader);
}  // namespace detail

class ObjectExtensions {
public:
    template <class T>
    static std::string ToJson(const T& obj) {
        if constexpr (std::is_same_v<T, save::Json>) {
            return detail::DumpIndented(obj);
        } else {
            return detail::DumpIndented(save::ToJson(obj));
        }
    }

    template <class T>
    static T FromJson(std::string_view json) {
        save::Json j = detail::ParseJsonText(json);
        if constexpr (std::is_same_v<T, save::Json>) {
            return j;
        } else {
            save::JsonReader reader;
            T value = save::FromJson<T>(j, reader);
            if (!reader.Ok()) throw engine::FormatException("JSON does not match the type: " + reader.Problems()[0]);
            return value;
        }
    }

    template <class T>
    static std::optional<T> DeserializeConfig(std::string_view value) {
        try {
            return FromJson<T>(value);
        } catch (...) {
            return std::nullopt;
        }
    }

    // start <= item <= end.
    template <class T>
    static bool IsInRange(const T& item, const T& start, const T& end) {
        return !(item < start) && !(end < item);
    }

    template <class T>
    static void SaveToStore(const T& obj, platform::storage::IKeyValueStore& store, std::string_view key) {
        store.SetString(key, ToJson(obj));
        store.Flush();
    }

    template <class T>
    static void LoadFromStore(T& obj, const platform::storage::IKeyValueStore& store, std::string_view key) {
        if (!store.HasKey(key)) return;
        std::string text = store.GetString(key);
        if (text.empty()) return;
        save::Json j = detail::ParseJsonText(text);
        save::JsonReader reader;
        save::FillFromJson(j, obj, reader);
        if (!reader.Ok()) detail::WarnProblems(key, reader);
    }
};

}  // namespace tessaline::app::utils
