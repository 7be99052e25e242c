#pragma once
// Stable type names for injectable types, log categories and error texts.
//
// A type may specialise `TypeNameOf<T>` (or use TESSALINE_TYPE_NAME) to give a fixed namespace-qualified name;
// otherwise the name is taken from the compiler's signature of the template, which is stable for one compiler.
#include <string>
#include <string_view>

namespace tessaline::engine {

template <class T>
struct TypeNameOf {
    static constexpr std::string_view Get() {
        constexpr std::string_view sig = __PRETTY_FUNCTION__;
        // g++: "static constexpr std::string_view tessaline::engine::TypeNameOf<T>::Get() [with T = X; ...]"
        constexpr std::string_view key = "[with T = ";
        constexpr auto start = sig.find(key) + key.size();
        constexpr auto end = sig.find_first_of(";]", start);
        return sig.substr(start, end - start);
    }
};

// "tessaline::game::Foo" -> namespace-qualified name with '.' separators: "tessaline.game.Foo".
template <class T>
std::string FullTypeName() {
    std::string s{TypeNameOf<T>::Get()};
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ':' && i + 1 < s.size() && s[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The simple name: the last segment outside template arguments ("tessaline.game.Foo" -> "Foo").
template <class T>
std::string ShortTypeName() {
    std::string full = FullTypeName<T>();
    int depth = 0;
    size_t cut = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        char c = full[i];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (c == '.' && depth == 0) cut = i + 1;
    }
    return full.substr(cut);
}

}  // namespace tessaline::engine

#define TESSALINE_TYPE_NAME(T, NAME)                              \
    template <>                                                   \
    struct tessaline::engine::TypeNameOf<T> {                     \
        static constexpr std::string_view Get() { return NAME; } \
    }
