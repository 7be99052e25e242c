/*
 * Turns a type_info or type_index into readable text: the compiler's mangled name is demangled,
 * put into dotted form and, for the short variants, reduced by ShortOfDottedName.
 */
#include "foundation/state_machines/runtime_type_name.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/type_name.hpp"

namespace tessaline::foundation::state_machines {

namespace {

std::string FullFromMangled(const char* mangled) {
    // __cxa_demangle returns a malloc'd buffer, so the unique_ptr must release it with std::free,
    // not delete.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    // When demangling fails, the mangled name is used instead, so callers still get text.
    return engine::DottedTypeName(status == 0 && demangled ? demangled.get() : mangled);
}

}  // namespace

std::string RuntimeFullTypeName(const std::type_info& type) { return FullFromMangled(type.name()); }
std::string RuntimeShortTypeName(const std::type_info& type) {
    return engine::ShortOfDottedName(FullFromMangled(type.name()));
}
std::string RuntimeFullTypeName(std::type_index type) { return FullFromMangled(type.name()); }
std::string RuntimeShortTypeName(std::type_index type) {
    return engine::ShortOfDottedName(FullFromMangled(type.name()));
}

}  // namespace tessaline::foundation::state_machines
