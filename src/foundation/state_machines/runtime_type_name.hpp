#pragma once
// Names of a runtime class (the dynamic type of an object), in the form engine::FullTypeName gives for static
// types: "ns.sub.Type" and "Type".
#include <string>
#include <typeindex>
#include <typeinfo>

namespace tessaline::foundation::state_machines {

std::string RuntimeFullTypeName(const std::type_info& type);
std::string RuntimeShortTypeName(const std::type_info& type);
std::string RuntimeFullTypeName(std::type_index type);
std::string RuntimeShortTypeName(std::type_index type);

}  // namespace tessaline::foundation::state_machines
