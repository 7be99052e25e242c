#include "foundation/state_machines/runtime_type_name.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace tessaline::foundation::state_machines {

std::string RuntimeFullTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string s = status == 0 && demangled ? demangled.get() : type.name();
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

std::string RuntimeShortTypeName(const std::type_info& type) {
    std::string full = RuntimeFullTypeName(type);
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

}  // namespace tessaline::foundation::state_machines
