#pragma once
// Rows of the play field, normal and tutorial. A row is free exactly while it hangs directly under its
// parking parent. A returned row goes back to the pool of the kind it was borrowed as, whatever the current
// level's column count. Main loop only.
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
    // Templates to make rows from; fills poolSize rows of each kind.
    void Configure(PoolTemplates templates);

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
};

}  // namespace tessaline::game
