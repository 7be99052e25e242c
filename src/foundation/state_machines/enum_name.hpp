#pragma once
// Enumerator names without a hand-written table, for error messages.
// EnumValueName(v) is the enumerator's name ("Idle"), or "" when the value has no name or lies outside
// [kEnumNameMin, kEnumNameMax].
#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tessaline::foundation::state_machines {

inline constexpr int kEnumNameMin = -32;
inline constexpr int kEnumNameMax = 160;

namespace detail {

template <auto V>
constexpr std::string_view EnumeratorSignatureName() {
    constexpr std::string_view sig = __PRETTY_FUNCTION__;
    // g++: "... [with auto V = ns::E::Name; ...]"; an unnamed value prints as "(ns::E)5".
    constexpr std::string_view key = "[with auto V = ";
    constexpr auto start = sig.find(key) + key.size();
    constexpr auto end = sig.find_first_of(";]", start);
    constexpr std::string_view full = sig.substr(start, end - start);
    if constexpr (!full.empty() && full.front() == '(') {
        return {};
    } else {
        constexpr auto cut = full.rfind("::");
        return cut == std::string_view::npos ? full : full.substr(cut + 2);
    }
}

template <class E, int... I>
constexpr std::array<std::string_view, sizeof...(I)> EnumNameTable(std::integer_sequence<int, I...>) {
    return {EnumeratorSignatureName<static_cast<E>(I + kEnumNameMin)>()...};
}

}  // namespace detail

template <class E>
requires std::is_enum_v<E> std::string EnumValueName(E value) {
    static constexpr auto table =
        detail::EnumNameTable<E>(std::make_integer_sequence<int, kEnumNameMax - kEnumNameMin + 1>{});
    const auto raw = static_cast<long long>(static_cast<std::underlying_type_t<E>>(value));
    if (raw < kEnumNameMin || raw > kEnumNameMax) return {};
    return std::string(table[static_cast<size_t>(raw - kEnumNameMin)]);
}

}  // namespace tessaline::foundation::state_machines
