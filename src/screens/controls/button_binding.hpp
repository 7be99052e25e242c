#pragma once
// One click listener on a button, owned by a component: the handler runs only while the owner lives, and the
// binding is removed by Unbind or the binding's destruction (when the button still exists).
#include <functional>
#include <memory>

#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/ui/button.hpp"

namespace tessaline::screens {

class ButtonBinding {
public:
    ButtonBinding() = default;
    ButtonBinding(const ButtonBinding&) = delete;
    ButtonBinding& operator=(const ButtonBinding&) = delete;
    ~ButtonBinding() { Unbind(); }

    // Replaces an earlier binding. A null button binds nothing.
    void Bind(engine::ui::Button* button, const engine::scene::Component& owner, std::function<void()> handler) {
        Unbind();
        if (!button) return;
        _button = button;
        // A listener, not an await: the button may click after its owner went, until the owner unbinds.
        _id = button->onClick.AddListener(
            [life = std::weak_ptr<int>(owner.GetLifeToken()), handler = std::move(handler)] {
                if (!life.expired() && handler) handler();
            });
    }
    void Unbind() {
        if (auto* button = _button.Get(); button && _id) button->onClick.RemoveListener(_id);
        _button = nullptr;
        _id = 0;
    }

private:
    engine::scene::ObjectPtr<engine::ui::Button> _button;
    int _id = 0;
};

}  // namespace tessaline::screens
