#pragma once
// Rows of the play field, normal and tutorial. A row is free exactly while it hangs directly under its
// parking parent. A returned row goes back to the pool of the kind it was borrowed as, whatever the current
// level's column count. Filled like WordPool: at once or a few rows a frame, a borrow never waiting for it.
// Main loop only.
#include <unordered_map>
#include <vector>

#include "engine/scene/component.hpp"
#include "game/core/field/pool_templates.hpp"

namespace tessaline::game {

class Row;

class RowPool : public engine::scene::Component {
public:
    engine::scene::SceneObject* parent = nullptr;
    engine::scene::SceneObject* parentTutorial = nullptr;
    int poolSize = 4;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
    // Templates to make rows from. perFrame 0 (or no frame loop running): poolSize rows of each kind are made
    // now; otherwise perFrame rows a frame from the next frame on, the kinds in turn, until Filled().
    void Configure(PoolTemplates templates, int perFrame = 0);
    bool Filled() const;
    // Makes up to `count` of the missing rows, the kinds in turn; answers how many.
    int Fill(int count);

    Row& GetRowFromPool();
    Row& GetRowTutorialFromPool();
    void ReturnRowToPool(Row& row);
    void ReturnRowTutorialToPool(Row& row);

    size_t Count(bool tutorial) const { return tutorial ? _pooledTutorialObjects.size() : _pooledObjects.size(); }

private:
    Row& Make(bool tutorial);
    Row& Borrow(bool tutorial);
    void Return(Row& row);

    PoolTemplates _templates;
    std::vector<Row*> _pooledObjects, _pooledTutorialObjects;
    std::unordered_map<Row*, bool> _isTutorial;
    bool _fillTutorialNext = false;
};

}  // namespace tessaline::game
