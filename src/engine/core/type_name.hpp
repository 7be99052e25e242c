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

// "tessaline::game::Foo" -> the same name with '.' separators: "tessaline.game.Foo".
inline std::string DottedTypeName(std::string_view cppName) {
    std::string out;
    out.reserve(cppName.size());
    for (size_t i = 0; i < cppName.size(); ++i) {
        if (cppName[i] == ':' && i + 1 < cppName.size() && cppName[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += cppName[i];
        }
    }
    return out;
}

// The simple name of a dotted name: the last segment outside template arguments
// ("tessaline.game.Foo" -> "Foo").
inline std::string ShortOfDottedName(const std::string& full) {
    int depth = 0;
    size_t cut = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        char c = full[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (c == '.' && depth == 0)
            cut = i + 1;
    }
    return full.substr(cut);
}

template <class T>
std::string FullTypeName() {
    return DottedTypeName(TypeNameOf<T>::Get());
}

template <class T>
std::string ShortTypeName() {
    return ShortOfDottedName(FullTypeName<T>());
}

}  // namespace tessaline::engine

#define TESSALINE_TYPE_NAME(T, NAME)                             \
    template <>                                                  \
    struct tessaline::engine::TypeNameOf<T> {                    \
        static constexpr std::string_view Get() { return NAME; } \
    }
