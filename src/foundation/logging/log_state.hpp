#pragma once
// The message of one log call: a plain text, or a template "{0}".."{7}" with up to eight argument texts.
//
// Rendering: a plain text is written exactly as given (braces are not interpreted). In a template each "{N}"
// (N below the argument count) becomes its argument's text, "{{" and "}}" become "{" and "}", and anything
// else (an unknown index, a format specifier, a lone brace) is written as it stands: rendering never fails.
//
// Arguments are turned into text when the state is built, on the calling thread (LogArgText).
#include <concepts>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "foundation/logging/exception_text.hpp"

namespace tessaline::foundation::logging {

class LogState {
public:
    static constexpr size_t MaxArguments = 8;

    LogState() = default;
    static LogState Text(std::string text) { return LogState(std::move(text), {}, false); }
    static LogState Template(std::string format, std::vector<std::string> args) {
        return LogState(std::move(format), std::move(args), true);
    }

    bool IsTemplate() const { return _isTemplate; }
    // The plain text or the template.
    const std::string& Format() const { return _format; }
    const std::vector<std::string>& Args() const { return _args; }

    void RenderTo(std::string& out) const;
    std::string Render() const {
        std::string out;
        RenderTo(out);
        return out;
    }

private:
    LogState(std::string format, std::vector<std::string> args, bool isTemplate)
        : _format(std::move(format)), _args(std::move(args)), _isTemplate(isTemplate) {}

    std::string _format;
    std::vector<std::string> _args;
    bool _isTemplate = false;
};

namespace detail {
template <class T>
concept HasToInvariantString = requires(const T& v) {
    { v.ToInvariantString() } -> std::convertible_to<std::string>;
};
template <class T>
concept HasToString = requires(const T& v) {
    { v.ToString() } -> std::convertible_to<std::string>;
};
std::string ArgTextFailed(const std::exception_ptr& error);
}  // namespace detail

// The text of one template argument: texts as they are, booleans "True"/"False", errors as ExceptionText,
// `ToInvariantString()` where a type has one (dates: "MM/dd/yyyy HH:mm:ss"), else `ToString()` (UUIDs, time
// spans), numbers and other fmt-formattable values by fmt's "{}", enumerations as their number.
// An argument whose text cannot be produced is reported on standard output and renders as empty.
template <class T>
std::string LogArgText(const T& value) {
    try {
        using V = std::decay_t<T>;
        if constexpr (std::is_same_v<V, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
            if constexpr (std::is_pointer_v<std::remove_cvref_t<T>>) {
                if (value == nullptr) return {};
            }
            return std::string(std::string_view(value));
        } else if constexpr (std::is_base_of_v<std::exception, V>) {
            return ExceptionText(value);
        } else if constexpr (std::is_same_v<V, std::exception_ptr>) {
            return ExceptionText(value);
        } else if constexpr (detail::HasToInvariantString<V>) {
            return std::string(value.ToInvariantString());
        } else if constexpr (detail::HasToString<V>) {
            return std::string(value.ToString());
        } else if constexpr (fmt::is_formattable<V>::value) {
            return fmt::format("{}", value);
        } else if constexpr (std::is_enum_v<V>) {
            return fmt::format("{}", static_cast<std::underlying_type_t<V>>(value));
        } else {
            static_assert(sizeof(V) == 0, "no text form for this log argument type");
        }
    } catch (...) {
        return detail::ArgTextFailed(std::current_exception());
    }
}

template <class... A>
LogState MakeLogState(std::string_view text, const A&... args) {
    static_assert(sizeof...(A) <= LogState::MaxArguments, "a log template takes at most eight arguments");
    if constexpr (sizeof...(A) == 0) {
        return LogState::Text(std::string(text));
    } else {
        return LogState::Template(std::string(text), std::vector<std::string>{LogArgText(args)...});
    }
}

}  // namespace tessaline::foundation::logging
