/*
 * Edits a UTF-8 string for whichever field holds the scene's focus. Static Process calls find that
 * field through GetFocused and change it by Append or Backspace, which both end in SetText, where
 * the limit, the display and onValueChanged are handled. Focus lives in a scene extension, so
 * taking it ends the edit of the field that had it.
 */
#include "engine/ui/input_field.hpp"

#include <nlohmann/json.hpp>

#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/template_context.hpp"

namespace tessaline::engine::ui {

namespace {
struct FocusState {
    scene::ObjectPtr<InputField> focused;
};
// Counts the bytes that aren't continuation bytes (10xxxxxx), so a two-byte "é" counts once.
size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

void InputField::SetText(std::string text) {
    if (characterLimit > 0) {
        size_t n = 0, i = 0;
        for (; i < text.size(); ++i) {
            // Stops at the first byte of the character over the limit, so none is split: "héllo"
            // with limit 3 is cut at byte 4, giving "hél".
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++n > static_cast<size_t>(characterLimit))
                break;
        }
        text.resize(i);
    }
    if (text == text_) return;
    text_ = std::move(text);
    // The display is updated before listeners run, so they see the new text on screen.
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::Refresh() {
    if (auto* t = textComponent.Get()) t->SetText(text_);
    if (auto* p = placeholder.Get()) p->SetActive(text_.empty());
}

bool InputField::IsFocused() const { return GetSceneObject().GetScene().Extension<FocusState>().focused.Get() == this; }

void InputField::Focus() {
    auto& st = GetSceneObject().GetScene().Extension<FocusState>();
    if (st.focused.Get() == this) return;
    // The old field's onEndEdit runs before this one takes the focus.
    if (auto* other = st.focused.Get()) other->Unfocus();
    st.focused = this;
}

void InputField::Unfocus() {
    auto& st = GetSceneObject().GetScene().Extension<FocusState>();
    if (st.focused.Get() != this) return;
    // Cleared before the event, so a listener sees the field unfocused and a second Unfocus does
    // nothing.
    st.focused = nullptr;
    onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    Unfocus();
}

InputField* InputField::GetFocused(scene::Scene& scene) {
    InputField* f = scene.Extension<FocusState>().focused.Get();
    // A field that is disabled or not interactable gets no keys, even if it still holds the focus.
    return f && f->IsActiveAndEnabled() && f->IsInteractable() ? f : nullptr;
}

void InputField::Append(std::string_view utf8) {
    std::string s = text_;
    for (size_t i = 0; i < utf8.size();) {
        size_t len = 1;
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells the character's length, so the loop appends whole characters.
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        if (characterLimit > 0 && CodePoints(s) >= static_cast<size_t>(characterLimit)) break;
        if (c >= 0x20 || c >= 0x80) s.append(utf8.substr(i, len));  // control characters are dropped
        i += len;
    }
    // One SetText for the whole input, so onValueChanged fires at most once.
    SetText(std::move(s));
}

void InputField::Backspace() {
    if (text_.empty()) return;
    std::string s = text_;
    // Steps back over continuation bytes to the lead byte: "né" is cut at byte 1, leaving "n".
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.resize(i);
    SetText(std::move(s));
}

void InputField::ProcessTextInput(scene::Scene& scene, std::string_view utf8) {
    if (auto* f = GetFocused(scene)) f->Append(utf8);
}
void InputField::ProcessBackspace(scene::Scene& scene) {
    if (auto* f = GetFocused(scene)) f->Backspace();
}
void InputField::ProcessSubmit(scene::Scene& scene) {
    if (auto* f = GetFocused(scene)) f->Unfocus();
}

void InputField::OnPointerClick(input::PointerEventData&) {
    if (IsActiveAndEnabled() && IsInteractable()) Focus();
}

void InputField::Deserialize(const nlohmann::json& f, const scene::TemplateContext& ctx) {
    Selectable::Deserialize(f, ctx);
    std::string s;
    if (scene::ReadField(f, "textComponent", s)) textComponent = ctx.GetComponent<Text>(s);
    if (scene::ReadField(f, "placeholder", s)) placeholder = ctx.GetObject(s);
    scene::ReadField(f, "characterLimit", characterLimit);
    // Set directly, so loading raises no onValueChanged; OnEnable shows the text through Refresh.
    if (scene::ReadField(f, "text", s)) text_ = s;
}

}  // namespace tessaline::engine::ui
