#pragma once
// Word tiles of the play field by kind: plain, tutorial, quote and trash. A tile is free exactly while it
// hangs directly under its parking parent; borrowing takes the first free tile of the asked kind (cleared
// and moved under globalParent), or makes a new one. A tile always returns to the pool of the kind it was
// made as, so a tutorial tile is never handed out as a plain one. The pool is filled to poolSize tiles of
// each kind at once or a few tiles a frame (Configure); a borrow never waits for the filling. Main loop only.
#include <unordered_map>
#include <vector>

#include "engine/scene/component.hpp"
#include "game/core/field/pool_templates.hpp"

namespace tessaline::game {

class Presenter;
class QuoteWordPresenter;
class GarbageWordPresenter;

class WordPool : public engine::scene::Component {
public:
    enum class Kind { Plain, Tutorial, Quote, Garbage };

    engine::scene::SceneObject* parent = nullptr;
    engine::scene::SceneObject* parentTutorial = nullptr;
    engine::scene::SceneObject* globalParent = nullptr;
    int poolSize = 16;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
    // Templates to make tiles from. perFrame 0 (or no frame loop running): poolSize tiles of each kind are
    // made now; otherwise perFrame tiles a frame from the next frame on, the kinds in turn, until Filled().
    void Configure(PoolTemplates templates, int perFrame = 0);
    // Every kind has poolSize tiles (made by the filling or by borrows).
    bool Filled() const;
    // Makes up to `count` of the missing tiles, the kinds in turn, parked inactive; answers how many.
    int Fill(int count);

    Presenter& GetWordPresenterFromPool() { return Borrow(Kind::Plain); }
    Presenter& GetWordPresenterTutorialFromPool() { return Borrow(Kind::Tutorial); }
    QuoteWordPresenter& GetQuoteWordPresenterFromPool();
    GarbageWordPresenter& GetGarbageWordPresenterFromPool();
    void ReturnWordPresenterToPool(Presenter& tile);
    void ReturnWordPresenterTutorialToPool(Presenter& tile);

    size_t Count(Kind kind) const { return List(kind).size(); }
    // Kind the tile was made as.
    Kind KindOf(const Presenter& tile) const;

private:
    Presenter& Make(Kind kind, engine::scene::SceneObject& under);
    Presenter& Borrow(Kind kind);
    void Return(Presenter& tile);
    std::vector<Presenter*>& List(Kind kind);
    const std::vector<Presenter*>& List(Kind kind) const;
    engine::scene::SceneObject& Parking(Kind kind) const;

    PoolTemplates _templates;
    std::vector<Presenter*> _pooledObjects, _pooledTutorialObjects, _pooledQuoteWordPresenter,
        _pooledGarbageWordPresenter;
    std::unordered_map<const Presenter*, Kind> _kinds;
    size_t _fillNext = 0;  // the kind the filling makes next
};

}  // namespace tessaline::game
