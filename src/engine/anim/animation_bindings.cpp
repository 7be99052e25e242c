/*
 * Checks a property's name, float count and accessors before storing them, so that Find hands out
 * bindings with callable functions and a count from 1 to 4.
 */
#include "engine/anim/animation_bindings.hpp"

#include "engine/core/exceptions.hpp"

namespace tessaline::engine::anim {

void AnimationBindings::Bind(const std::string& property, int count, Getter getter, Setter setter) {
    if (property.empty()) throw ArgumentException("property");
    if (count < 1 || count > 4) throw ArgumentOutOfRangeException("count");
    if (!getter || !setter) throw ArgumentNullException("getter/setter");
    // Binding a name again replaces its earlier entry.
    bindings_[property] = Binding{count, std::move(getter), std::move(setter)};
}

}  // namespace tessaline::engine::anim
