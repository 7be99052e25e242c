/*
 * Places the rows area on screen and decides which field layout is active. BaseGameField resolves
 * its references from JSON, moves its top edge below a cover and centres the rows by changing the
 * layout group's top padding. Its Update repeats both steps, so a change of cover or height is
 * picked up on a later frame. GameFieldHandler holds the layouts in authored order and activates
 * the first that fits a level type. GameFieldLogic builds a grid of empty slots and remembers the
 * rows so that it can destroy them again.
 */
#include "game/core/field/game_field.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/content/level_log.hpp"
#include "app/signals/feature_signals.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/screen_point.hpp"
#include "game/core/field/game_field_logic.hpp"

namespace tessaline::game {

namespace {
const levels::LevelLog kLog("GameFieldHandler");

// A missing key and a value that is not a string both give an empty path, which the callers treat
// as not authored, leaving the member as it was.
std::string PathOf(const nlohmann::json& f, const char* k) {
    auto it = f.find(k);
    return it != f.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

void BaseGameField::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    if (auto it = f.find("levelType"); it != f.end() && it->is_number_integer())
        levelType = static_cast<levels::LevelType>(it->get<int>());
    if (auto p = PathOf(f, "fieldBackground"); !p.empty()) fieldBackground = ctx.GetComponent<GameFieldLogic>(p);
    if (auto p = PathOf(f, "tutorialFieldBackground"); !p.empty())
        tutorialFieldBackground = ctx.GetComponent<GameFieldLogic>(p);
    if (auto p = PathOf(f, "rowsParent"); !p.empty())
        if (auto* o = ctx.GetObject(p)) rowsParent = &o->GetTransform();
    if (auto p = PathOf(f, "layout"); !p.empty()) layout = ctx.GetComponent<engine::ui::VerticalLayoutGroup>(p);
    // Must come after both lookups above: an authored layout wins, and otherwise the group on the
    // rows object itself is used.
    if (!layout && rowsParent) layout = rowsParent->GetSceneObject().GetComponent<engine::ui::VerticalLayoutGroup>();
    if (auto it = f.find("coverGap"); it != f.end() && it->is_number()) coverGap = it->get<float>();
}

void BaseGameField::SetTopCover(engine::scene::SceneObject* cover) {
    _cover = cover;
    // Applied at once instead of on the next Update; passing nullptr brings the authored top back
    // the same way.
    KeepUnderCover();
}

void BaseGameField::KeepUnderCover() {
    auto& rect = GetTransform();
    auto* parent = GetSceneObject().GetParent();
    if (!parent) return;
    // Captured once, before this method first moves the edge. Later calls start from this value,
    // so repeated calls do not push the top further down.
    if (!_authoredTop) _authoredTop = rect.GetOffsetMax().y;
    float top = *_authoredTop;
    auto* cover = _cover.Get();
    // With the upper anchor at 1 the top offset is measured from the parent's top edge, which is
    // what the sum below yields. With another anchor the authored top is used.
    if (cover && cover->IsActiveInHierarchy() && rect.GetAnchorMax().y == 1.0f) {
        // The cover's bottom edge on screen, then in the parent's space.
        float bottom = 1e30f;
        const auto toScreen = engine::ui::GetWorldToScreen(*cover);
        for (const auto& corner : cover->GetTransform().GetWorldCorners())
            bottom = std::min(bottom, toScreen.Apply(corner.XY()).y);
        const auto& parentRect = parent->GetTransform();
        // Maps the parent's local space to the screen and inverts that, so the cover's edge can be
        // compared with the parent's rectangle although the two objects may lie under different
        // transforms.
        const auto toParent = (engine::ui::GetWorldToScreen(*parent) * parentRect.GetLocalToWorld()).Inverse();
        const float local = toParent.Apply({0, bottom}).y;
        // With the cover's bottom at 380 in the parent, a gap of 16 and a parent top of 500, the
        // offset is 380 - 16 - 500 = -136. An authored top of -100 becomes -136, while one of -200
        // is already lower and stays.
        top = std::min(top, local - coverGap - parentRect.GetRect().yMax());
    }
    auto min = rect.GetOffsetMin(), max = rect.GetOffsetMax();
    // Update calls this again and again, so differences under half a unit are ignored and rounding
    // does not rewrite the offsets.
    if (std::abs(max.y - top) < 0.5f) return;
    max.y = top;
    rect.SetOffsets(min, max);
}

// For 6 rows of 100 with spacing 20 in a height of 1000, the block is 600 + 100 = 700 and the top
// padding 150. A block taller than the area gets padding 0.
void BaseGameField::FitRows(int rowCount, float rowHeight) {
    if (!layout || !rowsParent || rowCount <= 0) return;
    // The inputs are stored before the early return below, so Update compares against the height
    // last fitted even when the padding did not change.
    _fittedRows = rowCount;
    _fittedRowHeight = rowHeight;
    _fittedHeight = rowsParent->GetRect().height;
    const float n = static_cast<float>(rowCount);
    const float block = n * rowHeight + (n - 1) * layout->spacing;
    const float top = std::max(0.f, (_fittedHeight - block) * 0.5f);
    if (layout->padding.top == top) return;
    layout->padding.top = top;
    rowsParent->MarkDirty();
    rowsParent->GetSceneObject().GetScene().MarkLayoutDirty(rowsParent->GetSceneObject());
}

void BaseGameField::Update() {
    // The authored top stays set after the cover is gone, so this keeps running and can restore
    // the edge. It goes before the row check because moving the edge can change the rows area's
    // height.
    if (_cover.Get() || _authoredTop) KeepUnderCover();
    if (_fittedRows > 0 && rowsParent && rowsParent->GetRect().height != _fittedHeight)
        FitRows(_fittedRows, _fittedRowHeight);
}

void GameFieldHandler::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    // Unresolved paths are skipped, so the list holds no null pointers, which SwitchEnvironment
    // relies on. The order counts too: of two layouts with the same type, the earlier one wins.
    gameFields.clear();
    if (auto it = f.find("gameFields"); it != f.end() && it->is_array())
        for (auto& p : *it)
            if (p.is_string())
                if (auto* g = ctx.GetComponent<BaseGameField>(p.get<std::string>())) gameFields.push_back(g);
}

BaseGameField* GameFieldHandler::SwitchEnvironment(levels::LevelType levelType) {
    // Done in a separate pass before the search, so a type without a layout leaves the whole list
    // switched off.
    for (auto* g : gameFields) g->GetSceneObject().SetActive(false);
    for (auto* g : gameFields)
        if (g->LevelType() == levelType) {
            g->GetSceneObject().SetActive(true);
            return g;
        }
    kLog.Error("No game field found for level type {0}!", levels::ToString(levelType));
    return nullptr;
}

// ---- GameFieldLogic

void GameFieldLogic::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    if (auto p = PathOf(f, "transform"); !p.empty()) transform = ctx.GetObject(p);
    if (auto it = f.find("cellSpacing"); it != f.end() && it->is_number()) cellSpacing = it->get<float>();
}

void GameFieldLogic::FillFieldByWords(int columnCount, int wordsOnStart) {
    ClearField();
    if (columnCount <= 0) return;
    auto* under = transform ? transform : &GetSceneObject();
    // Rounds up: 10 words in 4 columns give 3 rows and 12 slots, two of them without a word.
    const int rows = static_cast<int>(std::ceil(static_cast<float>(wordsOnStart) / static_cast<float>(columnCount)));
    auto& scene = GetSceneObject().GetScene();
    for (int r = 0; r < rows; ++r) {
        auto& row = scene.CreateObject(columnCount == 3 ? "RowField3" : "RowField", under);
        row.GetTransform().SetSizeDelta(rowSize);
        auto& layout = row.AddComponent<engine::ui::HorizontalLayoutGroup>();
        layout.spacing = cellSpacing;
        layout.childAlignment = engine::ui::TextAnchor::MiddleCenter;
        for (int c = 0; c < columnCount; ++c) {
            // A slot only: a plate drawn here would stay behind when its tile leaves the field.
            auto& cell = scene.CreateObject(columnCount == 3 ? "WordField3" : "WordField", &row);
            cell.GetTransform().SetSizeDelta(cellSize);
        }
        // Only the row is recorded; its slots are its children, so ClearField works on rows alone.
        _words.push_back(&row);
    }
}

void GameFieldLogic::ClearField() {
    for (auto* r : _words) r->GetScene().Destroy(*r);
    _words.clear();
}

void GameFieldLogic::OnEnable() {
    // The bus has to be set before the component is enabled, otherwise nothing is subscribed until
    // the next enabling.
    if (_signalBus)
        _clearField = _signalBus->Subscribe<app::signals::TutorialSignals::ClearField>([this] {
            ClearField();
            GetSceneObject().SetActive(false);
        });
}

// Drops the handler, which captures this, so it is held only while the component is enabled.
void GameFieldLogic::OnDisable() { _clearField = {}; }

}  // namespace tessaline::game
