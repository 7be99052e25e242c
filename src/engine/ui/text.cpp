#include "engine/ui/text.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/render/draw_list.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/font_cache.hpp"

#include <spdlog/spdlog.h>

namespace tessaline::engine::ui {

bool ParseTextAnchor(std::string_view name, TextAnchor& out) {
    static constexpr std::string_view kNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                  "LowerLeft",  "LowerCenter",  "LowerRight"};
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (kNames[i] == name) {
            out = static_cast<TextAnchor>(i);
            return true;
        }
    return false;
}

void Text::Changed() {
    if (auto* o = TryGetSceneObject()) o->GetScene().MarkLayoutDirty(*o);
}

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Changed();
}
void Text::SetFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    Changed();
}
void Text::SetBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    Changed();
}
void Text::SetWrap(bool wrap) {
    if (wrap == wrap_) return;
    wrap_ = wrap;
    Changed();
}

float Text::GetLineHeight() const { return FontCache::Instance().LineHeight(fontSize_, bold_) * lineSpacing; }

Vector2 Text::GetPreferredSize(float maxWidth) const {
    if (text_.empty()) return {0, 0};
    SizeMemo& memo = sizeMemo_[maxWidth > 0 ? 1 : 0];
    if (memo.width == maxWidth && memo.size == fontSize_ && memo.spacing == lineSpacing && memo.bold == bold_ &&
        memo.text == text_)
        return memo.result;
    memo = {text_, fontSize_, maxWidth, lineSpacing, bold_, MeasurePreferred(maxWidth)};
    return memo.result;
}

Vector2 Text::MeasurePreferred(float maxWidth) const {
    auto& fc = FontCache::Instance();
    const auto lines = fc.WrapLines(text_, fontSize_, bold_, maxWidth);
    float w = 0;
    for (auto& l : lines) w = std::max(w, fc.MeasureWidth(l, fontSize_, bold_));
    return {w, GetLineHeight() * static_cast<float>(lines.size())};
}

float Text::GetPreferredWidth() const { return GetPreferredSize(0).x; }
float Text::GetPreferredHeight() const { return GetPreferredSize(wrap_ ? GetTransform().GetRect().width : 0).y; }

const std::vector<std::string>& Text::GetLines() const {
    const float width = wrap_ ? GetTransform().GetRect().width : 0;
    if (text_ != linesText_ || fontSize_ != linesSize_ || width != linesWidth_ || bold_ != linesBold_) {
        lines_ = text_.empty() ? std::vector<std::string>{}
                               : FontCache::Instance().WrapLines(text_, fontSize_, bold_, width);
        linesText_ = text_;
        linesSize_ = fontSize_;
        linesWidth_ = width;
        linesBold_ = bold_;
    }
    return lines_;
}

void Text::Draw(render::DrawList& list, const DrawContext& ctx) const {
    const Color color = DrawColor();
    const float a = color.a * ctx.alpha;
    if (text_.empty() || a <= 0 || fontSize_ <= 0) return;
    auto& fc = FontCache::Instance();
    const Rect r = GetTransform().GetRect();
    const auto& lines = GetLines();
    const float lh = GetLineHeight();
    const float blockH = lh * static_cast<float>(lines.size());
    const int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockH / 2 : r.yMin() + blockH;

    render::DrawCommand cmd;
    cmd.kind = render::DrawCommand::Kind::Text;
    cmd.transform = ctx.worldToWindow * GetTransform().GetLocalToWorld();
    cmd.rect = r;
    cmd.color = color.WithAlpha(a);
    cmd.fontSize = fontSize_;
    cmd.lineHeight = lh;
    cmd.bold = bold_;
    cmd.textAlign = col * 0.5f;
    cmd.source = GetSceneObject().GetPath();
    for (auto& l : lines) {
        const float w = fc.MeasureWidth(l, fontSize_, bold_);
        const float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - w / 2 : r.xMax() - w;
        cmd.lines.push_back({l, {x, top}, w});
        top -= lh;
    }
    list.commands.push_back(std::move(cmd));
}

void Text::Deserialize(const nlohmann::json& f, const scene::TemplateContext& ctx) {
    Graphic::Deserialize(f, ctx);
    std::string s;
    if (scene::ReadField(f, "text", s)) SetText(s);
    float size = fontSize_;
    if (scene::ReadField(f, "fontSize", size)) SetFontSize(size);
    bool b = bold_;
    if (scene::ReadField(f, "bold", b)) SetBold(b);
    b = wrap_;
    if (scene::ReadField(f, "wrap", b)) SetWrap(b);
    scene::ReadField(f, "lineSpacing", lineSpacing);
    if (scene::ReadField(f, "alignment", s) && !ParseTextAnchor(s, alignment))
        spdlog::warn("unknown text alignment '{}'", s);
}

}  // namespace tessaline::engine::ui
