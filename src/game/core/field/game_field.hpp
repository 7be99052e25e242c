#pragma once
// The field layouts of the gameplay scene, one per level type: where rows go, the layout spacing between
// rows and the empty-grid backdrops. GameFieldHandler picks the layout of a level's type.
#include <optional>
#include <vector>

#include "app/content/level_records.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/ui/layout_group.hpp"

namespace tessaline::game {

class GameFieldLogic;

class IGameField {
public:
    virtual ~IGameField() = default;
    virtual GameFieldLogic* FieldBackground() const = 0;
    virtual GameFieldLogic* TutorialFieldBackground() const = 0;
    virtual engine::scene::RectTransform& Transform() const = 0;
    virtual engine::scene::RectTransform* RowsParent() const = 0;
    virtual float Spacing() const = 0;
    virtual void FitRows(int rowCount, float rowHeight) = 0;
};

class BaseGameField : public engine::scene::Component, public IGameField {
public:
    levels::LevelType levelType = levels::LevelType::Default;
    GameFieldLogic* fieldBackground = nullptr;
    GameFieldLogic* tutorialFieldBackground = nullptr;
    engine::scene::RectTransform* rowsParent = nullptr;
    engine::ui::VerticalLayoutGroup* layout = nullptr;

    levels::LevelType LevelType() const { return levelType; }
    GameFieldLogic* FieldBackground() const override { return fieldBackground; }
    GameFieldLogic* TutorialFieldBackground() const override { return tutorialFieldBackground; }
    engine::scene::RectTransform& Transform() const override { return GetTransform(); }
    engine::scene::RectTransform* RowsParent() const override { return rowsParent; }
    float Spacing() const override { return layout ? layout->spacing : 0.f; }
    // Centres the level's whole field (every row it will have, shown or still hidden) in the rows area, so
    // batches fill the rows below without moving the shown ones.
    void FitRows(int rowCount, float rowHeight) override;
    // A panel drawn over the field's top (the daily clue panel): while it is shown the field's top edge stays
    // `coverGap` under its bottom edge, and the rows are fitted to what is left; hidden or none, the authored
    // top holds.
    void SetTopCover(engine::scene::SceneObject* cover);
    float coverGap = 16;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    // A rows area that changed height since the fit (a banner shown or hidden) is fitted again.
    void Update() override;

private:
    void KeepUnderCover();

    engine::scene::ObjectPtr<engine::scene::SceneObject> _cover;
    std::optional<float> _authoredTop;
    int _fittedRows = 0;
    float _fittedRowHeight = 0;
    float _fittedHeight = 0;
};

class GameFieldHandler : public engine::scene::Component {
public:
    std::vector<BaseGameField*> gameFields;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
    // Switches every layout off and the first of that type on; nullptr (logged "No game field found for level
    // type {0}!") when there is none.
    BaseGameField* SwitchEnvironment(levels::LevelType levelType);
    BaseGameField* GetDefaultGameField() { return SwitchEnvironment(levels::LevelType::Default); }
};

}  // namespace tessaline::game
