#pragma once
#include <string>
#include <typeindex>

namespace tessaline::engine::di {

class Container;

// What a method or factory source is told about the request it serves.
struct InjectContext {
    // The container the request was made on (for a binding found in a parent, still the requesting container).
    Container& container;
    // The type whose constructor or Inject method asked for this object: engine::FullTypeName ("a.b.Foo") and
    // engine::ShortTypeName ("Foo"). Empty for a direct Resolve call.
    std::string objectTypeName;
    std::string objectTypeShortName;
    // The contract that was asked for.
    std::type_index contractType;
    std::string contractTypeName;
};

}  // namespace tessaline::engine::di
