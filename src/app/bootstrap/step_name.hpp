#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace tessaline::app::bootstrap {

// The simple class name of a step object, for logs ("SessionState").
template <class T>
std::string StepName(const T& step) {
    const char* raw = typeid(step).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : raw;
    auto cut = name.rfind("::");
    return cut == std::string::npos ? name : name.substr(cut + 2);
}

}  // namespace tessaline::app::bootstrap
