#pragma once
// A UTF-8 label drawn with DejaVu Sans. fontSize is in canvas units (the line box height scales with it);
// lines wrap at spaces to the rectangle's width when `wrap` is on, and always at '\n'. Preferred width is the
// widest unwrapped line; preferred height is the wrapped line count at the current width times the line height.
// With `richText` on, "<b>" and "</b>" mark spans drawn with the bold face (other text, unknown tags included, is
// drawn as it is); the tags take no room and lines wrap across spans.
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

// One span of a rich text: its characters and whether they are bold.
struct TextRun {
    std::string text;
    bool bold = false;
    bool operator==(const TextRun&) const = default;
};
// The spans of `text` marked by "<b>" and "</b>" (nesting counted; a "</b>" without its "<b>" is ignored), in
// order, with the same-face neighbours joined; `bold` is the face outside the marks.
std::vector<TextRun> ParseBoldRuns(std::string_view text, bool bold);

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
    bool IsRichText() const { return rich_; }
    void SetRichText(bool rich);
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::MiddleCenter;

    float GetPreferredWidth() const override;
    float GetPreferredHeight() const override;
    // Size of the text unwrapped, or wrapped to maxWidth when > 0.
    Vector2 GetPreferredSize(float maxWidth = 0) const;
    float GetLineHeight() const;
    // Lines as drawn at the current rectangle width (rich text: without its tags).
    const std::vector<std::string>& GetLines() const;
    // The spans of each line as drawn (one span per line for plain text).
    std::vector<std::vector<TextRun>> GetLineRuns() const;

    void Draw(render::DrawList& list, const DrawContext& ctx) const override;
    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;

private:
    struct RichLine {
        std::vector<TextRun> runs;
        float width = 0;
    };
    void Changed();
    Vector2 MeasurePreferred(float maxWidth) const;
    // The text's spans when it is rich text with a bold mark, else empty.
    std::vector<TextRun> RichRuns() const;
    std::vector<RichLine> WrapRich(const std::vector<TextRun>& runs, float maxWidth) const;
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
    bool rich_ = false;
};

}  // namespace tessaline::engine::ui
