/*
 * Builds rows and tiles ahead of use, lends them out and takes them back. The lists hold every
 * instance a pool has made, lent or not; an instance is free while its parent is the parking
 * object of its kind, so lending and returning are changes of parent, not of the lists. Configure
 * has to run before anything is borrowed, since it sets the templates and fills in missing
 * parents. When nothing is free, Borrow makes a new instance on the spot, even beyond poolSize.
 */
#include <iterator>
#include <limits>

#include <nlohmann/json.hpp>

#include "app/content/level_log.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/scene/authored_refs.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "game/core/field/row.hpp"
#include "game/core/field/row_pool.hpp"
#include "game/core/field/word_pool.hpp"
#include "game/core/words/garbage_word_presenter.hpp"
#include "game/core/words/quote_word_presenter.hpp"

namespace tessaline::game {

using engine::scene::SceneObject;

namespace {
using engine::scene::ObjectAt;
// A missing or non-integer field gives def; the pools pass their current poolSize, so it then
// stays unchanged.
int IntAt(const nlohmann::json& f, const char* k, int def) {
    auto it = f.find(k);
    return it != f.end() && it->is_number_integer() ? it->get<int>() : def;
}

// A negative size becomes 0; cast directly it would wrap to a huge target that filling could never
// reach.
size_t Target(int poolSize) { return poolSize > 0 ? static_cast<size_t>(poolSize) : 0; }

// `perFrame` more instances each frame from the next one on, until the pool is filled; ends with the pool.
template <class Pool>
engine::tasks::Task<void> FillOverFrames(Pool& pool, int perFrame) {
    // Instances that Borrow makes between frames count towards the target too, so this can end
    // sooner than perFrame suggests.
    while (!pool.Filled()) {
        co_await engine::scene::UntilDestroyed(pool, engine::tasks::NextFrame(pool.DestroyToken()));
        pool.Fill(perFrame);
    }
}

template <class Pool>
void StartFilling(Pool& pool, int perFrame) {
    // Spreading the work needs a running scheduler. Without one, or with perFrame 0 or less, the
    // whole pool is built inside Configure, and the huge count leaves Filled as the only stop.
    if (perFrame > 0 && engine::tasks::Scheduler::Current())
        FillOverFrames(pool, perFrame).Forget();
    else
        pool.Fill(std::numeric_limits<int>::max());
}
}  // namespace

// ---- RowPool

void RowPool::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    parent = ObjectAt(f, "parent", ctx);
    parentTutorial = ObjectAt(f, "parentTutorial", ctx);
    poolSize = IntAt(f, "poolSize", poolSize);
}

void RowPool::Configure(PoolTemplates templates, int perFrame) {
    _templates = std::move(templates);
    // Parents are settled before filling starts, because Make dereferences them.
    if (!parent) parent = &GetSceneObject();
    if (!parentTutorial) parentTutorial = &GetSceneObject();
    StartFilling(*this, perFrame);
}

// poolSize applies to each list: a size of 10 means 10 plain and 10 tutorial rows.
bool RowPool::Filled() const {
    return _pooledObjects.size() >= Target(poolSize) && _pooledTutorialObjects.size() >= Target(poolSize);
}

// Alternates between the two kinds so that both grow together over the frames, and returns how
// many rows were made.
int RowPool::Fill(int count) {
    int made = 0;
    while (made < count && !Filled()) {
        const bool tutorial = _fillTutorialNext;
        _fillTutorialNext = !_fillTutorialNext;
        // A full list is skipped without using up count. The turn has already passed to the other
        // kind, which must be short because Filled was false, so the loop always advances. With
        // poolSize 3, 3 plain rows and 1 tutorial row, Fill(2) makes two tutorial rows.
        if ((tutorial ? _pooledTutorialObjects : _pooledObjects).size() >= Target(poolSize)) continue;
        Make(tutorial);
        ++made;
    }
    return made;
}

Row& RowPool::Make(bool tutorial) {
    const auto& tmpl = tutorial ? _templates.rowTutorial : _templates.row;
    if (!tmpl || !_templates.instantiate) throw engine::InvalidOperationException("RowPool has no row template");
    SceneObject& o = _templates.instantiate(*tmpl, tutorial ? *parentTutorial : *parent);
    Row* row = o.GetComponent<Row>();
    // A row template may lack the Row component; it is added here.
    if (!row) row = &o.AddComponent<Row>();
    (tutorial ? _pooledTutorialObjects : _pooledObjects).push_back(row);
    // Remembered so that Return can find the right parking object.
    _isTutorial[row] = tutorial;
    return *row;
}

// The row is handed out still under its parking object. The caller has to move it elsewhere, or
// the next Borrow returns the same row again.
Row& RowPool::Borrow(bool tutorial) {
    SceneObject* park = tutorial ? parentTutorial : parent;
    for (Row* r : tutorial ? _pooledTutorialObjects : _pooledObjects)
        if (r->GetSceneObject().GetParent() == park) return *r;
    return Make(tutorial);
}

Row& RowPool::GetRowFromPool() { return Borrow(false); }
Row& RowPool::GetRowTutorialFromPool() { return Borrow(true); }

void RowPool::Return(Row& row) {
    row.GetSceneObject().SetActive(false);
    auto it = _isTutorial.find(&row);
    // The recorded kind decides where the row goes, not which of the two public return methods was
    // called; a row this pool did not make goes to the plain parent.
    const bool tutorial = it != _isTutorial.end() && it->second;
    row.GetSceneObject().SetParent(tutorial ? parentTutorial : parent);
}

void RowPool::ReturnRowToPool(Row& row) { Return(row); }
void RowPool::ReturnRowTutorialToPool(Row& row) { Return(row); }

// ---- WordPool

void WordPool::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    parent = ObjectAt(f, "parent", ctx);
    parentTutorial = ObjectAt(f, "parentTutorial", ctx);
    globalParent = ObjectAt(f, "globalParent", ctx);
    poolSize = IntAt(f, "poolSize", poolSize);
}

void WordPool::Configure(PoolTemplates templates, int perFrame) {
    _templates = std::move(templates);
    if (!parent) parent = &GetSceneObject();
    if (!parentTutorial) parentTutorial = &GetSceneObject();
    if (!globalParent) globalParent = &GetSceneObject();
    StartFilling(*this, perFrame);
}

namespace {
// The turn order for filling: starting from the first entry, Fill(5) makes plain, quote, garbage,
// tutorial and plain again, provided no list is full.
constexpr WordPool::Kind kFillOrder[] = {WordPool::Kind::Plain, WordPool::Kind::Quote, WordPool::Kind::Garbage,
                                         WordPool::Kind::Tutorial};
}

bool WordPool::Filled() const {
    for (Kind k : kFillOrder)
        if (List(k).size() < Target(poolSize)) return false;
    return true;
}

int WordPool::Fill(int count) {
    int made = 0;
    while (made < count && !Filled()) {
        const Kind k = kFillOrder[_fillNext];
        _fillNext = (_fillNext + 1) % std::size(kFillOrder);
        if (List(k).size() >= Target(poolSize)) continue;
        // Tiles made in advance wait inactive under their parking object, where Borrow finds them.
        Make(k, Parking(k)).GetSceneObject().SetActive(false);
        ++made;
    }
    return made;
}

std::vector<Presenter*>& WordPool::List(Kind kind) {
    switch (kind) {
        case Kind::Plain:
            return _pooledObjects;
        case Kind::Tutorial:
            return _pooledTutorialObjects;
        case Kind::Quote:
            return _pooledQuoteWordPresenter;
        case Kind::Garbage:
            return _pooledGarbageWordPresenter;
    }
    // Reached only by a value outside the enum.
    return _pooledObjects;
}
// The cast is sound because the other overload only selects a list and changes nothing.
const std::vector<Presenter*>& WordPool::List(Kind kind) const { return const_cast<WordPool*>(this)->List(kind); }

// Plain, quote and garbage tiles share one parking object; it is their separate lists that keep
// Borrow from mixing them up.
SceneObject& WordPool::Parking(Kind kind) const { return kind == Kind::Tutorial ? *parentTutorial : *parent; }

WordPool::Kind WordPool::KindOf(const Presenter& tile) const {
    auto it = _kinds.find(&tile);
    return it == _kinds.end() ? Kind::Plain : it->second;
}

Presenter& WordPool::Make(Kind kind, SceneObject& under) {
    const std::shared_ptr<const engine::scene::ObjectTemplate>* tmpl = nullptr;
    switch (kind) {
        case Kind::Plain:
            tmpl = &_templates.word;
            break;
        case Kind::Tutorial:
            tmpl = &_templates.wordTutorial;
            break;
        case Kind::Quote:
            tmpl = &_templates.quoteWord;
            break;
        case Kind::Garbage:
            tmpl = &_templates.garbageWord;
            break;
    }
    if (!*tmpl || !_templates.instantiate) throw engine::InvalidOperationException("WordPool has no tile template");
    SceneObject& o = _templates.instantiate(**tmpl, under);
    Presenter* p = o.GetComponent<Presenter>();
    // Unlike a row, a tile gets no component added: the template itself has to bring the
    // Presenter.
    if (!p) throw engine::InvalidOperationException("Tile template " + (*tmpl)->GetName() + " has no Presenter");
    List(kind).push_back(p);
    _kinds[p] = kind;
    return *p;
}

Presenter& WordPool::Borrow(Kind kind) {
    SceneObject& park = Parking(kind);
    for (Presenter* p : List(kind))
        if (p->GetSceneObject().GetParent() == &park) {
            // Clearing happens on lending, so a returned tile keeps its content while parked.
            // Moving it to globalParent marks it as taken at once, without help from the caller.
            p->Clear();
            p->GetSceneObject().SetParent(globalParent);
            return *p;
        }
    // A new tile is built directly under globalParent and set inactive, which matches a reused
    // one; in both cases the caller has to activate it.
    Presenter& made = Make(kind, *globalParent);
    made.GetSceneObject().SetActive(false);
    return made;
}

QuoteWordPresenter& WordPool::GetQuoteWordPresenterFromPool() {
    // The cast throws std::bad_cast if the quote template carries another kind of Presenter; the
    // garbage getter works the same way.
    return dynamic_cast<QuoteWordPresenter&>(Borrow(Kind::Quote));
}
GarbageWordPresenter& WordPool::GetGarbageWordPresenterFromPool() {
    return dynamic_cast<GarbageWordPresenter&>(Borrow(Kind::Garbage));
}

// The new parent alone makes the tile free again. Its kind comes from _kinds, so both public
// return methods lead to the same place.
void WordPool::Return(Presenter& tile) {
    tile.GetSceneObject().SetActive(false);
    tile.GetSceneObject().SetParent(&Parking(KindOf(tile)));
}

void WordPool::ReturnWordPresenterToPool(Presenter& tile) { Return(tile); }
void WordPool::ReturnWordPresenterTutorialToPool(Presenter& tile) { Return(tile); }

}  // namespace tessaline::game
