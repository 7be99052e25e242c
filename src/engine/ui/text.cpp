/*
 * Breaks a label's text into lines, measures them for layout and emits draw commands for them.
 * Plain text is wrapped by the font cache; rich text with a bold mark is first split into runs and
 * wrapped here, since its widths depend on the face of each span. Setters mark the layout dirty
 * only when a value really changes. Wrapped lines and preferred sizes are kept in mutable caches
 * that are checked against their inputs on each request, so a new input to measuring must also
 * join those checks or reset the caches.
 */
#include "engine/ui/text.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/render/draw_list.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/font_cache.hpp"

#include <spdlog/spdlog.h>

namespace tessaline::engine::ui {

// The position in the table is the enum value, so kNames must stay in the order of TextAnchor. On
// failure `out` is left untouched.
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

// Scans for tags and flushes the text before each one with the face in force up to there.
// "a<b>b</b>c" gives a regular "a", a bold "b" and a regular "c"; in "<b>x<b>y</b>z</b>" the depth
// goes 1, 2, 1, 0 and the pieces join into one bold "xyz".
std::vector<TextRun> ParseBoldRuns(std::string_view text, bool bold) {
    std::vector<TextRun> runs;
    int depth = 0;
    auto add = [&](std::string_view piece) {
        if (piece.empty()) return;
        const bool face = bold || depth > 0;
        if (!runs.empty() && runs.back().bold == face)
            runs.back().text.append(piece);
        else
            runs.push_back({std::string(piece), face});
    };
    size_t start = 0, pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        const bool open = text.compare(pos, 3, "<b>") == 0;
        const bool close = !open && text.compare(pos, 4, "</b>") == 0;
        if (!open && !close) {
            // `start` stays behind, so this '<' remains part of the pending text.
            ++pos;
            continue;
        }
        add(text.substr(start, pos - start));
        // The depth changes only after the preceding text was added, or that text would get the
        // wrong face.
        if (open)
            ++depth;
        else if (depth > 0)
            --depth;
        pos += open ? 3 : 4;
        start = pos;
    }
    add(text.substr(start));
    return runs;
}

void Text::Changed() {
    // A text that has no scene object yet has no layout to mark, so the setters can be used before
    // it is attached.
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
void Text::SetRichText(bool rich) {
    if (rich == rich_) return;
    rich_ = rich;
    // The rich flag is not among the cache keys, so both caches are reset by hand; a size of -1
    // does not match a normal font size.
    sizeMemo_[0] = sizeMemo_[1] = SizeMemo{};
    linesSize_ = -1;
    Changed();
}

float Text::GetLineHeight() const {
    auto& fc = FontCache::Instance();
    const float h = fc.LineHeight(fontSize_, bold_);
    // Rich text takes the taller of the two faces whether or not a line has bold in it, which
    // keeps the line step even.
    return (rich_ ? std::max(h, fc.LineHeight(fontSize_, true)) : h) * lineSpacing;
}

std::vector<TextRun> Text::RichRuns() const {
    // An empty result sends the callers down the plain path.
    if (!rich_ || text_.find("<b>") == std::string::npos) return {};
    return ParseBoldRuns(text_, bold_);
}

// Joins the runs into one string with a face flag per byte, so lines can be cut by byte offset
// regardless of span borders. piecesOf then rebuilds the runs of a byte range and sums their
// widths.
std::vector<Text::RichLine> Text::WrapRich(const std::vector<TextRun>& runs, float maxWidth) const {
    auto& fc = FontCache::Instance();
    std::string plain;
    std::vector<bool> face;
    for (const auto& r : runs) {
        plain += r.text;
        face.insert(face.end(), r.text.size(), r.bold);
    }
    auto piecesOf = [&](size_t a, size_t b) {
        RichLine line;
        for (size_t i = a; i < b;) {
            size_t j = i;
            while (j < b && face[j] == face[i]) ++j;
            std::string text = plain.substr(i, j - i);
            line.width += fc.MeasureWidth(text, fontSize_, face[i]);
            line.runs.push_back({std::move(text), face[i]});
            i = j;
        }
        return line;
    };
    std::vector<RichLine> lines;
    size_t start = 0;
    while (true) {
        const size_t nl = plain.find('\n', start);
        const size_t end = nl == std::string::npos ? plain.size() : nl;
        RichLine whole = piecesOf(start, end);
        if (maxWidth <= 0 || whole.width <= maxWidth) {
            lines.push_back(std::move(whole));
        } else {
            // Greedy at spaces; a single over-long word keeps its line.
            size_t lineStart = start, lineEnd = start, pos = start;
            bool empty = true;
            // Tries the line up to each next space. With room for 5 equal characters, "aa bb cc"
            // accepts "aa" and "aa bb", finds "aa bb cc" too wide, emits "aa bb" and restarts at
            // "cc". The space at the break belongs to neither line.
            while (pos <= end) {
                size_t sp = plain.find(' ', pos);
                if (sp == std::string::npos || sp > end) sp = end;
                // `empty` shields the first word, which has no earlier line end to break at.
                if (!empty && piecesOf(lineStart, sp).width > maxWidth) {
                    lines.push_back(piecesOf(lineStart, lineEnd));
                    lineStart = pos;
                }
                lineEnd = sp;
                empty = false;
                // When sp is `end` this steps past it and ends the loop.
                pos = sp + 1;
            }
            lines.push_back(piecesOf(lineStart, lineEnd));
        }
        if (nl == std::string::npos) break;
        // After a final '\n' start equals the text's size, so one more, empty line is added and
        // counts towards the height.
        start = nl + 1;
    }
    return lines;
}

Vector2 Text::GetPreferredSize(float maxWidth) const {
    if (text_.empty()) return {0, 0};
    // Wrapped and unwrapped sizes have separate slots, so layout can ask for width and height in
    // turn without evicting either result. lineSpacing is a public field with no setter, so it is
    // compared here.
    SizeMemo& memo = sizeMemo_[maxWidth > 0 ? 1 : 0];
    if (memo.width == maxWidth && memo.size == fontSize_ && memo.spacing == lineSpacing && memo.bold == bold_ &&
        memo.text == text_)
        return memo.result;
    memo = {text_, fontSize_, maxWidth, lineSpacing, bold_, MeasurePreferred(maxWidth)};
    return memo.result;
}

Vector2 Text::MeasurePreferred(float maxWidth) const {
    auto& fc = FontCache::Instance();
    if (const auto runs = RichRuns(); !runs.empty()) {
        const auto lines = WrapRich(runs, maxWidth);
        float w = 0;
        for (auto& l : lines) w = std::max(w, l.width);
        return {w, GetLineHeight() * static_cast<float>(lines.size())};
    }
    const auto lines = fc.WrapLines(text_, fontSize_, bold_, maxWidth);
    float w = 0;
    for (auto& l : lines) w = std::max(w, fc.MeasureWidth(l, fontSize_, bold_));
    return {w, GetLineHeight() * static_cast<float>(lines.size())};
}

float Text::GetPreferredWidth() const { return GetPreferredSize(0).x; }
// Depends on the current rectangle width when wrapping, so the width has to be settled before the
// height is asked for.
float Text::GetPreferredHeight() const { return GetPreferredSize(wrap_ ? GetTransform().GetRect().width : 0).y; }

// The returned reference is to the cache; a later call after a change of text, style or width
// rewrites it.
const std::vector<std::string>& Text::GetLines() const {
    const float width = wrap_ ? GetTransform().GetRect().width : 0;
    if (text_ != linesText_ || fontSize_ != linesSize_ || width != linesWidth_ || bold_ != linesBold_) {
        lines_.clear();
        if (const auto runs = RichRuns(); !runs.empty()) {
            for (auto& l : WrapRich(runs, width)) {
                std::string plain;
                for (auto& r : l.runs) plain += r.text;
                lines_.push_back(std::move(plain));
            }
        } else if (!text_.empty()) {
            lines_ = FontCache::Instance().WrapLines(text_, fontSize_, bold_, width);
        }
        linesText_ = text_;
        linesSize_ = fontSize_;
        linesWidth_ = width;
        linesBold_ = bold_;
    }
    return lines_;
}

// Rich text is wrapped anew on each call, as the line cache holds only the strings without their
// faces.
std::vector<std::vector<TextRun>> Text::GetLineRuns() const {
    std::vector<std::vector<TextRun>> out;
    if (const auto runs = RichRuns(); !runs.empty()) {
        for (auto& l : WrapRich(runs, wrap_ ? GetTransform().GetRect().width : 0)) out.push_back(std::move(l.runs));
        return out;
    }
    for (const auto& l : GetLines()) out.push_back({{l, bold_}});
    return out;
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
    // The enum runs row by row: MiddleRight is 5, giving column 2 and row 1.
    const int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    // `top` is the upper edge of the first line, with y up. Two lines of 40 centred on 0 make a
    // block of 80, so the lines start at 40 and 0.
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockH / 2 : r.yMin() + blockH;

    render::DrawCommand cmd;
    cmd.kind = render::DrawCommand::Kind::Text;
    cmd.transform = ctx.worldToWindow * GetTransform().GetLocalToWorld();
    cmd.rect = r;
    cmd.color = color.WithAlpha(a);
    cmd.fontSize = fontSize_;
    cmd.lineHeight = lh;
    cmd.bold = bold_;
    cmd.source = GetSceneObject().GetPath();
    if (const auto runs = RichRuns(); !runs.empty()) {
        // One command per face, each line's spans placed one after the other.
        render::DrawCommand boldCmd = cmd;
        cmd.bold = false;
        boldCmd.bold = true;
        for (const auto& l : WrapRich(runs, wrap_ ? r.width : 0)) {
            float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - l.width / 2 : r.xMax() - l.width;
            for (const auto& run : l.runs) {
                const float w = fc.MeasureWidth(run.text, fontSize_, run.bold);
                // A span of spaces alone emits nothing but still advances x, so the next span
                // keeps its place.
                if (run.text.find_first_not_of(' ') != std::string::npos)
                    (run.bold ? boldCmd : cmd).lines.push_back({run.text, {x, top}, w});
                x += w;
            }
            top -= lh;
        }
        // A face with no visible span adds no command.
        if (!cmd.lines.empty()) list.commands.push_back(std::move(cmd));
        if (!boldCmd.lines.empty()) list.commands.push_back(std::move(boldCmd));
        return;
    }
    for (auto& l : lines) {
        const float w = fc.MeasureWidth(l, fontSize_, bold_);
        // Each line is aligned by its own width, not by that of the widest line.
        const float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - w / 2 : r.xMax() - w;
        cmd.lines.push_back({l, {x, top}, w});
        top -= lh;
    }
    list.commands.push_back(std::move(cmd));
}

void Text::Deserialize(const nlohmann::json& f, const scene::TemplateContext& ctx) {
    Graphic::Deserialize(f, ctx);
    std::string s;
    // Going through the setters marks the layout dirty for values that differ from the current
    // ones.
    if (scene::ReadField(f, "text", s)) SetText(s);
    float size = fontSize_;
    if (scene::ReadField(f, "fontSize", size)) SetFontSize(size);
    bool b = bold_;
    if (scene::ReadField(f, "bold", b)) SetBold(b);
    b = wrap_;
    if (scene::ReadField(f, "wrap", b)) SetWrap(b);
    b = rich_;
    if (scene::ReadField(f, "richText", b)) SetRichText(b);
    scene::ReadField(f, "lineSpacing", lineSpacing);
    // An unknown name keeps the previous alignment and is only logged.
    if (scene::ReadField(f, "alignment", s) && !ParseTextAnchor(s, alignment))
        spdlog::warn("unknown text alignment '{}'", s);
}

}  // namespace tessaline::engine::ui
