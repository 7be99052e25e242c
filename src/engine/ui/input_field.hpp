#pragma once
// A single-line text box. A click focuses it (one focused field per scene); typed text is appended up to
// characterLimit (0 = none, counted in UTF-8 code points), Backspace removes the last code point, Submit
// (Enter) or a click elsewhere ends the edit. textComponent shows the text, placeholder shows while it is empty.
#include <string>

#include "engine/input/pointer_handlers.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_event.hpp"

namespace tessaline::engine::scene {
class Scene;
}

namespace tessaline::engine::ui {

class InputField : public Selectable, public input::IPointerClickHandler {
public:
    scene::ObjectPtr<Text> textComponent;
    scene::ObjectPtr<scene::SceneObject> placeholder;
    int characterLimit = 0;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    bool IsFocused() const;
    void Focus();
    void Unfocus();

    // Keyboard input for the focused field of the scene (from the platform's text events).
    static InputField* GetFocused(scene::Scene& scene);
    static void ProcessTextInput(scene::Scene& scene, std::string_view utf8);
    static void ProcessBackspace(scene::Scene& scene);
    static void ProcessSubmit(scene::Scene& scene);

    void OnPointerClick(input::PointerEventData& e) override;
    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override { Refresh(); }
    void OnDisable() override;

private:
    void Refresh();
    void Append(std::string_view utf8);
    void Backspace();
    std::string text_;
};

}  // namespace tessaline::engine::ui
