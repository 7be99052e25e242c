#include "foundation/state_machines/runtime_type_name.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace tessaline::foundation::state_machines {

namespace {

std::string FullFromMangled(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string s = status == 0 && demangled ? demangled.get() : mangled;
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

std::string ShortFromFull(const std::string& full) {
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

}  // namespace

std::string RuntimeFullTypeName(const std::type_info& type) {
    return FullFromMangled(type.name());
}
std::string RuntimeShortTypeName(const std::type_info& type) {
    return ShortFromFull(FullFromMangled(type.name()));
}
std::string RuntimeFullTypeName(std::type_index type) {
    return FullFromMangled(type.name());
}
std::string RuntimeShortTypeName(std::type_index type) {
    return ShortFromFull(FullFromMangled(type.name()));
}

}  // namespace tessaline::foundation::state_machines
