#pragma once
// A UTF-8 label drawn with DejaVu Sans. fontSize is in canvas units (the line box height scales with it);
// lines wrap at spaces to the rectangle's width when `wrap` is on, and always at '\n'. Preferred width is the
// widest unwrapped line; preferred height is the wrapped line count at the current width times the line height.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.hpp"
#include "engine/ui/layout_element.hpp"

namespace tessaline::engine::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
// "UpperLeft" ... "LowerRight"; false when the name is not one of them.
bool ParseTextAnchor(std::string_view name, TextAnchor& out);

class Text : public Graphic, public ILayoutElement {
public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    float GetFontSize() const { return fontSize_; }
    void SetFontSize(float size);
    bool IsBold() const { return bold_; }
    void SetBold(bool bold);
    bool GetWrap() const { return wrap_; }
    void SetWrap(bool wrap);
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::MiddleCenter;

    float GetPreferredWidth() const override;
    float GetPreferredHeight() const override;
    // Size of the text unwrapped, or wrapped to maxWidth when > 0.
    Vector2 GetPreferredSize(float maxWidth = 0) const;
    float GetLineHeight() const;
    // Lines as drawn at the current rectangle width.
    const std::vector<std::string>& GetLines() const;

    void Draw(render::DrawList& list, const DrawContext& ctx) const override;
    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;

private:
    void Changed();
    Vector2 MeasurePreferred(float maxWidth) const;
    // Lines of the last wrap, reused while text, size, weight and width are unchanged.
    mutable std::vector<std::string> lines_;
    mutable std::string linesText_;
    mutable float linesSize_ = -1, linesWidth_ = -1;
    mutable bool linesBold_ = false;
    // Preferred sizes by wrap width (unwrapped and the last wrapped width), same invalidation.
    struct SizeMemo {
        std::string text;
        float size = -1, width = -1, spacing = -1;
        bool bold = false;
        Vector2 result;
    };
    mutable SizeMemo sizeMemo_[2];
    std::string text_;
    float fontSize_ = 40;
    bool bold_ = false;
    bool wrap_ = true;
};

}  // namespace tessaline::engine::ui
