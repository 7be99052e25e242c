/*
 * Maps property names to getter and setter pairs that exchange values as up to four floats.
 * BindFloat and BindStruct wrap typed accessors into that form and pass them to Bind, which checks
 * and stores them; Find then gives the entry to read and write through. The accessors are copied
 * into the stored lambdas, so whatever they point to must outlive the binding's use.
 */
#pragma once
// Animatable properties by name: a getter and a setter over up to four floats, so clips can drive any
// component without knowing its type. Helpers bind floats and x/y, x/y/z and r/g/b/a structs.
#include <array>
#include <functional>
#include <map>
#include <string>

#include "engine/tween/tween_value.hpp"

namespace tessaline::engine::anim {

// The first count slots carry the data; the helpers below fill the rest with 0.
struct PropertyValue {
    std::array<float, 4> v{0, 0, 0, 0};
    int count = 1;
};

class AnimationBindings {
public:
    using Getter = std::function<PropertyValue()>;
    using Setter = std::function<void(const PropertyValue&)>;

    void Bind(const std::string& property, int count, Getter getter, Setter setter);
    bool Has(const std::string& property) const { return bindings_.count(property) > 0; }
    void Unbind(const std::string& property) { bindings_.erase(property); }

    template <class G, class S>
    void BindFloat(const std::string& property, G getter, S setter) {
        Bind(
            property, 1,
            [getter] {
                return PropertyValue{{static_cast<float>(getter()), 0, 0, 0}, 1};
            },
            [setter](const PropertyValue& p) { setter(p.v[0]); });
    }
    template <class T, class G, class S>
    void BindStruct(const std::string& property, G getter, S setter) {
        if constexpr (tween::HasRGBA<T>) {
            Bind(
                property, 4,
                [getter] {
                    const T c = getter();
                    return PropertyValue{{float(c.r), float(c.g), float(c.b), float(c.a)}, 4};
                },
                [getter, setter](const PropertyValue& p) {
                    // Starts from the current struct so that members outside the bound channels
                    // keep their values when the whole struct is written back.
                    T c = getter();
                    c.r = p.v[0], c.g = p.v[1], c.b = p.v[2], c.a = p.v[3];
                    setter(c);
                });
        } else if constexpr (tween::HasXYZ<T>) {
            // Tested before the x/y branch, which would bind just two floats and leave z out.
            Bind(
                property, 3,
                [getter] {
                    const T c = getter();
                    return PropertyValue{{float(c.x), float(c.y), float(c.z), 0}, 3};
                },
                [getter, setter](const PropertyValue& p) {
                    T c = getter();
                    c.x = p.v[0], c.y = p.v[1], c.z = p.v[2];
                    setter(c);
                });
        } else {
            static_assert(tween::HasXY<T>, "bind floats, or structs with x/y, x/y/z or r/g/b/a");
            Bind(
                property, 2,
                [getter] {
                    const T c = getter();
                    return PropertyValue{{float(c.x), float(c.y), 0, 0}, 2};
                },
                [getter, setter](const PropertyValue& p) {
                    T c = getter();
                    c.x = p.v[0], c.y = p.v[1];
                    setter(c);
                });
        }
    }

    struct Binding {
        int count;
        Getter get;
        Setter set;
    };
    // Null for an unbound name. The pointer leads into the map: it survives adding or removing
    // other names, but not unbinding this one.
    const Binding* Find(const std::string& property) const {
        const auto it = bindings_.find(property);
        return it == bindings_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Binding> bindings_;
};

}  // namespace tessaline::engine::anim
