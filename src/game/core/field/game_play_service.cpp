/*
 * Answers questions about the word tiles on the field: which are in play, how they are coloured,
 * which pairs can be linked, and what the selection line crosses. Linking starts from the tiles'
 * anchor points, samples the line between them and probes the scene for tiles in between. One mode
 * tests a single shortest line with point probes; the new control logic tests every anchor pair
 * with circles. SetScene must come before any probing, and FinalizeSetup supplies the rows that
 * the category queries read. Pair searches share member scratch lists and kept answers, so they
 * cannot be nested. Drawing goes out as signals on the bus.
 */
#include "game/core/field/game_play_service.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "app/content/level_log.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/physics2d/geometry.hpp"
#include "engine/physics2d/physics_2d.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/camera.hpp"
#include "game/core/field/row.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::game {

using engine::physics2d::Collider2D;
using engine::physics2d::Physics2D;
using engine::scene::Color;
using engine::scene::Vector2;
using engine::scene::Vector3;
namespace sig = app::signals;

namespace {
const levels::LevelLog kLog("GamePlayService");

bool Has(const std::vector<Presenter*>& list, const Presenter* p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}
// Matches a substring regardless of case, so a name such as "My_TrashCategory2" counts as trash
// too.
bool IsTrash(const std::string& category) {
    std::string lower = category;
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII text.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("trashcategory") != std::string::npos;
}
// Stricter than the check in GettingEnableRows: the row's parents must be active as well, and the
// row component itself enabled.
bool ActiveRow(const Row* r) { return r && r->GetSceneObject().IsActiveInHierarchy() && r->IsEnabled(); }

}  // namespace

GamePlayService::GamePlayService(GamePlayServiceContext context) : _context(std::move(context)) {
    // Reads _context and not the parameter, which has already been moved from. Without a bus the
    // service still works but sends and receives no signals.
    if (_context.signalBus)
        _skipTutorial = _context.signalBus->Subscribe<sig::TutorialSignals::SkipTutorial>([this] {
            // The callback is looked up when the signal arrives, so an unset one simply makes the
            // signal a no-op.
            if (_context.onSkipTutorial) _context.onSkipTutorial();
        });
}

void GamePlayService::SetScene(engine::scene::Scene& scene) {
    _scene = &scene;
    // Kept pair answers are keyed by tile pointers of the scene they were searched in, so they
    // must not survive a change of scene.
    ForgetPairAnswers();
    _camera = engine::ui::Camera::GetMain(scene);
}

std::shared_ptr<app::save::LevelProgress> GamePlayService::Progress() const {
    return _context.levelProgress ? _context.levelProgress() : nullptr;
}

void GamePlayService::FinishedGame() {
    if (_context.signalBus) _context.signalBus->Fire<sig::GameplaySignal::MovesLeft>();
}

// Maps each category name to its word count. The current level is the source; the saved progress
// is used just when there is no level, and with neither the map holds nothing but the empty name
// at 0.
CategoryCounts GamePlayService::GetAllCategoriesFromLevel() {
    CategoryCounts map;
    map.Set("", 0);
    auto level = _context.currentLevel ? _context.currentLevel() : nullptr;
    if (level) {
        for (const auto& group : level->WordGroups())
            for (const auto& c : group.Categories()) {
                // The empty name is let through because it was seeded above: an unnamed category
                // replaces the seeded 0 without counting as a duplicate.
                if (map.Contains(c.Name()) && !c.Name().empty()) {
                    kLog.Warning("Category {} is listed twice in level {}; the first count is kept", c.Name(),
                                 level->Id());
                    continue;
                }
                map.Set(c.Name(), static_cast<int>(c.Words().size()));
            }
    } else {
        auto progress = Progress();
        if (!progress || !progress->WordsData() || !progress->WordsDataWithCategory()) return map;
        for (const auto& [name, words] : *progress->WordsDataWithCategory())
            map.Set(name, static_cast<int>(words.size()));
    }
    // Trash is reported one below its word count in both sources: 5 listed words give 4. Callers
    // comparing this with the tiles on the field have to allow for it.
    if (int* trash = map.Find(kTrashCategory)) *trash -= 1;
    return map;
}

// Looks at the row's own active flag, so a row under an inactive parent is still returned. Null
// entries are dropped, which makes the result fit for GettingEnabledWordPresenters.
std::vector<Row*> GamePlayService::GettingEnableRows(const std::vector<Row*>& rows) {
    std::vector<Row*> out;
    for (Row* r : rows)
        if (r && r->GetSceneObject().IsActiveSelf()) out.push_back(r);
    return out;
}

int GamePlayService::GetCategoriesAmountFromLevel() {
    auto level = _context.currentLevel ? _context.currentLevel() : nullptr;
    if (!level) return 0;
    int n = 0;
    for (const auto& g : level->WordGroups()) n += static_cast<int>(g.Categories().size());
    return n;
}

// Rows are dereferenced unchecked, so the list must hold no null. Row activity is not tested here;
// callers filter the rows first.
std::vector<Presenter*> GamePlayService::GettingEnabledWordPresenters(const std::vector<Row*>& rows) {
    std::vector<Presenter*> out;
    for (Row* r : rows)
        for (Presenter* p : r->WordPresenters())
            if (!p->IsDisabled) out.push_back(p);
    return out;
}

// Works on the rows kept by FinalizeSetup. Names come out once each, in the order their first
// enabled tile appears on the field.
std::vector<std::string> GamePlayService::GettingEnabledCategories() {
    std::vector<std::string> out;
    for (Row* r : _rows) {
        if (!ActiveRow(r)) continue;
        for (Presenter* p : r->WordPresenters())
            if (!p->IsDisabled && std::find(out.begin(), out.end(), p->Category) == out.end())
                out.push_back(p->Category);
    }
    // Trash is removed at the end by its exact name, unlike the looser match in IsTrash.
    out.erase(std::remove(out.begin(), out.end(), std::string(kTrashCategory)), out.end());
    return out;
}

// A category appears once one of its enabled tiles is in the group state; the first such tile
// decides the colour.
app::save::OrderedMap<Color> GamePlayService::GetGroupedCategoriesAndColors() {
    app::save::OrderedMap<Color> out;
    for (Row* r : _rows) {
        if (!ActiveRow(r)) continue;
        for (Presenter* p : r->WordPresenters())
            if (!p->IsDisabled && p->GroupState && !out.Contains(p->Category)) out.Set(p->Category, p->CategoryColor);
    }
    return out;
}

// Gives tiles their category colours and keeps the rows for later queries. Saved colours win over
// the configured palette, so a resumed level keeps its look.
void GamePlayService::FinalizeSetup(const std::vector<Row*>& rows, const WordsWithCategory& wordsWithCategory) {
    std::vector<Color> palette;
    auto progress = Progress();
    const auto saved = progress ? progress->WordsColorData() : app::save::OrderedMap<Color>();
    if (!saved.Empty()) {
        // The saved names are dropped: colours are handed out by position, so the categories must
        // come in the same order as when they were saved.
        for (const auto& [name, c] : saved) palette.push_back(c);
    } else if (_context.colorCategoryConfig) {
        palette = _context.colorCategoryConfig->colors;
    }
    int i = 0;
    for (const auto& [category, tiles] : wordsWithCategory) {
        // The number advances for trash too, so skipping it does not shift the colours of the
        // categories after it.
        const int number = i++;
        if (IsTrash(category) || palette.empty()) continue;
        // Categories beyond the palette all take the first colour and do not wrap around: with 3
        // colours, the fourth and the fifth both get palette[0].
        const Color color = number < static_cast<int>(palette.size()) ? palette[number] : palette[0];
        for (Presenter* p : tiles)
            if (auto* plain = dynamic_cast<WordPresenter*>(p)) plain->CategoryColor = color;
    }
    _rows = rows;
}

// ---- geometry

Vector3 GamePlayService::ToScreen(Vector3 world) const { return _camera ? _camera->WorldToScreenPoint(world) : world; }

// Lengths are compared in screen space, so the choice of anchors follows what the player sees.
// Without a camera ToScreen returns its input and the lengths are world units.
float GamePlayService::ScreenDistance(Vector3 a, Vector3 b) const {
    const Vector3 sa = ToScreen(a), sb = ToScreen(b);
    const float dx = sa.x - sb.x, dy = sa.y - sb.y, dz = sa.z - sb.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Returns world positions, the anchor of a first and then that of b; callers read them as [0] and
// [1] or as front and back. The result is empty when either tile is null or has no anchors, so it
// must be checked before indexing.
std::vector<Vector3> GamePlayService::GetShortestDistanceBetweenWords(Presenter* a, Presenter* b) {
    std::vector<Vector3> out;
    if (!a || !b) return out;
    const auto pa = a->Points(), pb = b->Points();
    const AnchorPoint* bestP = nullptr;
    const AnchorPoint* bestQ = nullptr;
    float best = 0;
    for (const auto& p : pa)
        for (const auto& q : pb) {
            const float d = ScreenDistance(p.position, q.position);
            if (!bestP || best == 0.f || d < best) {
                bestP = &p;
                bestQ = &q;
                best = d;
            }
        }
    if (!bestP) return out;
    for (const auto& p : pa)
        if (p.name == bestP->name) out.push_back(p.position);
    for (const auto& q : pb)
        if (q.name == bestQ->name) out.push_back(q.position);
    return out;
}

// The points are evenly spaced, not random, and include both ends: with 5 samples the fractions
// would be 0, 0.25, 0.5, 0.75 and 1. SamplesOnLine must be at least 2 to keep the divisor above
// zero.
std::vector<Vector3> GamePlayService::GetRandomPointsOnLine(Vector3 start, Vector3 end) {
    std::vector<Vector3> out;
    out.reserve(SamplesOnLine);
    const Vector3 d = end - start;
    for (int i = 0; i < SamplesOnLine; ++i) out.push_back(start + d * (static_cast<float>(i) / (SamplesOnLine - 1)));
    return out;
}

Presenter* GamePlayService::PointProbe(Vector2 point) {
    if (!_scene) return nullptr;
    // A zero direction turns the ray into a test of the point itself. The tile is then searched
    // upwards from the collider, so a collider on a child object still finds its tile, and one
    // outside a tile yields null.
    auto hit = Physics2D::Raycast(*_scene, point, Vector2(0, 0), 100.f);
    if (!hit) return nullptr;
    return hit.collider->GetSceneObject().GetComponentInParent<Presenter>();
}

// Tiles are listed in the order the line meets them from start to end, each once. Without a scene
// nothing is found, which callers take as a free line.
std::vector<Presenter*> GamePlayService::FindWordsUnderLine(Vector3 start, Vector3 end,
                                                            const std::vector<Presenter*>& excluded) {
    std::vector<Presenter*> found;
    for (const auto& s : GetRandomPointsOnLine(start, end)) {
        Presenter* p = PointProbe(s.XY());
        if (p && !Has(excluded, p) && !Has(found, p)) found.push_back(p);
    }
    return found;
}

// Builds one candidate link for each pairing of anchors: 2 anchors against 3 give 6 links with ids
// 0 to 5. The blocking tiles are not known yet; FindWordsUnderLineWithCircle fills them in.
std::vector<AllDistanceBetweenWords> GamePlayService::GetAllDistanceBetweenWordsNewMechanic(Presenter* a,
                                                                                            Presenter* b) {
    std::vector<AllDistanceBetweenWords> links;
    if (!a || !b) return links;
    const auto pa = a->Points(), pb = b->Points();
    int id = 0;
    for (const auto& p : pa)
        for (const auto& q : pb)
            links.emplace_back(id++, ScreenDistance(p.position, q.position),
                               std::vector<Vector3>{p.position, q.position}, std::vector<std::string>{p.name, q.name});
    return links;
}

// Colliders without an owning tile are cached as null too, so the climb through the parents is
// made once for each shape.
Presenter* GamePlayService::GetCachedPresenter(Collider2D* shape) {
    auto it = _presenterCache.find(shape);
    if (it != _presenterCache.end()) return it->second;
    Presenter* owner = shape->GetSceneObject().GetComponentInParent<Presenter>();
    _presenterCache.emplace(shape, owner);
    return owner;
}

// Adds to every link the tiles its line passes within Radius of, in order from the first anchor to
// the last. A link left with no tiles is free. The links are changed in place and the same vector
// is returned.
std::vector<AllDistanceBetweenWords>& GamePlayService::FindWordsUnderLineWithCircle(
    std::vector<AllDistanceBetweenWords>& links, const std::vector<Presenter*>& excluded) {
    // The cache lives for one call: tiles may be moved, pooled or destroyed before the next, and a
    // stale collider pointer would name the wrong owner.
    _presenterCache.clear();
    if (!_scene) return links;
    std::array<Collider2D*, CircleBufferSize> buffer{};
    for (auto& link : links) {
        for (const auto& s : GetRandomPointsOnLine(link.Points().front(), link.Points().back())) {
            // The probe writes into a fixed buffer, so CircleBufferSize bounds the shapes seen at
            // one sample.
            const int n = Physics2D::OverlapCircle(*_scene, s.XY(), Radius, std::span<Collider2D*>(buffer));
            for (int k = 0; k < n; ++k) {
                if (!buffer[k]) continue;
                Presenter* owner = GetCachedPresenter(buffer[k]);
                if (owner && !Has(link.WordPresenters(), owner) && !Has(excluded, owner)) link.AddWordPresenter(owner);
            }
        }
    }
    return links;
}

// Prefers the shortest free link and falls back to the shortest blocked one. With lengths 30
// (blocked), 50 (free) and 40 (free) the order is 0, 2, 1 and the link of 40 is returned. The
// pointer refers into links, so it is valid just while that vector is left unchanged.
const AllDistanceBetweenWords* GamePlayService::GetShortestDistanceBetweenWordsNewMechanic(
    const std::vector<AllDistanceBetweenWords>& links, std::vector<size_t>* orderOut) {
    if (links.empty()) return nullptr;
    std::vector<size_t> order(links.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Links of equal length keep their build order, so the same layout gives the same choice.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t x, size_t y) { return links[x].Length() < links[y].Length(); });
    if (orderOut) *orderOut = order;
    for (size_t i : order)
        if (links[i].WordPresenters().empty()) return &links[i];
    return &links[order.front()];
}

// ---- connectable pairs

namespace {
// Tiles grouped by category, first appearance first; disabled tiles and empty categories left out.
std::vector<std::vector<Presenter*>> GroupByCategory(const std::vector<Presenter*>& tiles) {
    std::vector<std::vector<Presenter*>> groups;
    std::unordered_map<std::string, size_t> index;
    for (Presenter* p : tiles) {
        if (!p || p->IsDisabled || p->Category.empty()) continue;
        // A new category gets the index its group is about to have; the group is appended right
        // after, so index and position stay in step.
        auto [it, added] = index.emplace(p->Category, groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(p);
    }
    return groups;
}
}  // namespace

// Tests each pair from scratch. In the older mode the one shortest line decides; under the new
// control logic a single free link among all anchor pairs is enough.
void GamePlayService::FindAllMatchingWordsReference(const std::vector<Presenter*>& tiles, bool newControlLogic) {
    _allMatchingWords = MatchingWordsMap();
    for (const auto& list : GroupByCategory(tiles)) {
        for (size_t i = 0; i + 1 < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                Presenter* a = list[i];
                Presenter* b = list[j];
                if (!newControlLogic) {
                    _shortestDistanceBetweenWords = GetShortestDistanceBetweenWords(a, b);
                    if (_shortestDistanceBetweenWords.empty()) continue;
                    if (!FindWordsUnderLine(_shortestDistanceBetweenWords[0], _shortestDistanceBetweenWords[1], {a, b})
                             .empty())
                        continue;
                } else {
                    _withoutWordsOnDistance.clear();
                    _containsWordsOnDistance.clear();
                    // Both ends are excluded from the scan, as every line starts and ends on them
                    // and would otherwise always look blocked.
                    _firstSecondWordsList = {a, b};
                    auto links = GetAllDistanceBetweenWordsNewMechanic(a, b);
                    FindWordsUnderLineWithCircle(links, _firstSecondWordsList);
                    for (auto& l : links)
                        (l.WordPresenters().empty() ? _withoutWordsOnDistance : _containsWordsOnDistance).push_back(l);
                    if (_withoutWordsOnDistance.empty()) continue;
                }
                _allMatchingWords.Add(a->Word + b->Word, {a, b});
            }
    }
}

// Under the new control logic, reuses answers of the previous run where they still hold and
// searches the rest. Without a scene the plain search runs instead; its probes then find no tiles,
// so pairs with anchors count as connectable.
void GamePlayService::FindAllMatchingWords(const std::vector<Presenter*>& tiles, bool newControlLogic) {
    if (!newControlLogic || !_scene) {
        FindAllMatchingWordsReference(tiles, newControlLogic);
        return;
    }
    _allMatchingWords = MatchingWordsMap();
    _pairStats = {};
    // The search gets the same Radius and sample count as the circle scan, so both put the same
    // question. The shapes of the last run go in as well, to tell which old answers still hold.
    QuickPairSearch search(_scene->Extension<engine::physics2d::ColliderRegistry>().colliders, Radius, SamplesOnLine,
                           _pairShapes);
    const bool keepAnswers = search.KeepsAnswers();
    if (!keepAnswers) _pairAnswers.clear();

    std::unordered_map<Presenter*, QuickPairSearch::Anchors> anchors;
    // Reads a tile's anchors once per run, however many pairs it is in. The returned references
    // stay usable while more tiles are added, because an unordered_map does not move its elements
    // when it grows.
    auto anchorsOf = [&](Presenter* p) -> const QuickPairSearch::Anchors& {
        auto it = anchors.find(p);
        if (it == anchors.end()) {
            QuickPairSearch::Anchors positions;
            for (const auto& point : p->Points()) positions.push_back(point.position);
            it = anchors.emplace(p, std::move(positions)).first;
        }
        return it->second;
    };

    // Collects the answers of this run alone; replacing the old map at the end drops pairs whose
    // tiles have left play.
    decltype(_pairAnswers) answers;
    for (const auto& list : GroupByCategory(tiles)) {
        for (size_t i = 0; i + 1 < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                Presenter* a = list[i];
                Presenter* b = list[j];
                std::string key = a->Word + b->Word;
                // Skips the search when the two joined words already have an entry, so the first
                // connectable pair under a key is the one that stays.
                if (_allMatchingWords.Contains(key)) continue;
                const auto& pa = anchorsOf(a);
                const auto& pb = anchorsOf(b);
                const auto pair = std::make_pair(a, b);
                PairAnswer answer;
                auto kept = _pairAnswers.find(pair);
                // Moving the old answer out is fine because the old map is replaced after the
                // loops and a pair is visited once per run.
                if (keepAnswers && kept != _pairAnswers.end() && search.StillHolds(kept->second, a, b, pa, pb)) {
                    answer = std::move(kept->second);
                    ++_pairStats.kept;
                } else {
                    _pairStats.searched.push_back(pair);
                    answer = search.Search(a, b, pa, pb);
                }
                // Read before the move below, which may leave the answer empty.
                const bool clean = answer.clean;
                if (keepAnswers) answers.insert_or_assign(pair, std::move(answer));
                if (clean) _allMatchingWords.Add(std::move(key), {a, b});
            }
    }
    _pairAnswers = std::move(answers);
    _pairShapes = keepAnswers ? search.TakeCapsules() : std::vector<PairShape>();
}

// For each tile, lists the tiles near it in world space, keyed by its word; category and obstacles
// play no part.
app::save::OrderedMap<std::vector<Presenter*>> GamePlayService::FindAllMatchingWords(
    const std::vector<Presenter*>& tiles, float maxMatchingDistance) {
    app::save::OrderedMap<std::vector<Presenter*>> out;
    const float aspect = _scene ? _scene->GetScreen().Aspect() : 1.f;
    for (Presenter* a : tiles) {
        std::vector<Presenter*> near;
        for (Presenter* b : tiles) {
            auto pair = GetShortestDistanceBetweenWords(a, b);
            if (pair.empty()) continue;
            const Vector3 f = pair.front(), l = pair.back();
            const float dx = 2 * l.x - 2 * f.x, dy = 2 * l.y - 2 * f.y, dz = 2 * l.z - 2 * f.z;
            // Compares the doubled offset, squared, with the limit scaled by the screen aspect.
            // With aspect 0.5 and limit 8 the bound is 4, so a gap of 1 unit just passes.
            if (dx * dx + dy * dy + dz * dz <= aspect * maxMatchingDistance) near.push_back(b);
        }
        // A tile is also compared with itself at distance zero, so two entries mean one real
        // neighbour.
        if (near.size() >= 2) out.Set(a->Word, std::move(near));
    }
    return out;
}

// Lists the enabled pairs of each requested category whose shortest line is free. A category
// without such a pair gets no entry.
app::save::OrderedMap<std::vector<std::vector<Presenter*>>> GamePlayService::FindAllMatchingWordsByCategories(
    const std::vector<Presenter*>& tiles, const std::vector<std::string>& categories) {
    app::save::OrderedMap<std::vector<std::vector<Presenter*>>> out;
    for (const auto& c : categories) {
        std::vector<Presenter*> list;
        for (Presenter* p : tiles)
            if (p->Category == c && !p->IsDisabled) list.push_back(p);
        bool stop = false;
        for (size_t i = 0; i + 1 < list.size() && !stop; ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                _shortestDistanceBetweenWords = GetShortestDistanceBetweenWords(list[i], list[j]);
                if (_shortestDistanceBetweenWords.empty()) {
                    // A pair without anchors ends the search for this category alone; pairs
                    // already found for it are kept and the next category goes on.
                    stop = true;
                    break;
                }
                if (!FindWordsUnderLine(_shortestDistanceBetweenWords[0], _shortestDistanceBetweenWords[1],
                                        {list[i], list[j]})
                         .empty())
                    continue;
                auto* entry = out.Find(c);
                if (!entry) entry = &out.Set(c, {});
                entry->push_back({list[i], list[j]});
            }
    }
    return out;
}

// ---- selection line

void GamePlayService::DrawLineBetweenWords(Vector3 screenPoint, Color color) {
    // Adds a single point to the line and then sets the colour, so a link takes two calls. The
    // world depth comes from the fixed screen depth of 1 and not from the tile.
    if (!_context.signalBus) return;
    const Vector3 world =
        _camera ? _camera->ScreenToWorldPoint(Vector3(screenPoint.x, screenPoint.y, 1.f)) : screenPoint;
    _context.signalBus->Fire(sig::LineRendererSignal::SetParameters{sig::Point2{world.x, world.y}});
    _context.signalBus->Fire(sig::LineRendererSignal::SetColor{sig::ColorRgba{color.r, color.g, color.b, color.a}});
}

void GamePlayService::DrawLineBetweenWords(Vector3 firstWorld, Vector3 lastWorld, Color color) {
    DrawLineBetweenWords(ToScreen(firstWorld), color);
    DrawLineBetweenWords(ToScreen(lastWorld), color);
}

// The drawn link runs through the tiles' centres; the anchors only decide whether and over what two tiles link.
void GamePlayService::DrawLinkThroughCentres(const Presenter& a, const Presenter& b, Color color) {
    DrawLineBetweenWords(a.GetTransform().GetPosition(), b.GetTransform().GetPosition(), color);
}

// Sends just the newest link and fires no Clear, so it extends what is already drawn. A single
// tile gives the starting point.
void GamePlayService::DrawLinesBetweenSelectedWords(const std::vector<Presenter*>& chain, Color color) {
    if (chain.empty()) return;
    if (chain.size() == 1) {
        DrawLineBetweenWords(ToScreen(chain[0]->GetTransform().GetPosition()), color);
        return;
    }
    // The anchors serve as a check here: a tile without any gets no link, although the drawing
    // itself would not need them.
    auto pair = GetShortestDistanceBetweenWords(chain[chain.size() - 2], chain.back());
    if (!pair.empty()) DrawLinkThroughCentres(*chain[chain.size() - 2], *chain.back(), color);
}

// Collects and selects the tiles between two chain ends. With a limit of 5 and a chain of 3, at
// most 2 are taken. If the line crosses a tile already in the chain, the result asks for a restart
// from that tile and the last one.
WordsUnderLine GamePlayService::FindWordsUnderLine(Vector3 start, Vector3 end, const std::vector<Presenter*>& chain,
                                                   int max, Presenter* first, Presenter* second) {
    std::vector<Presenter*> found;
    for (const auto& s : GetRandomPointsOnLine(start, end)) {
        Presenter* p = PointProbe(s.XY());
        if (!p || p == first || p == second || Has(found, p)) continue;
        // The chain never grows past its limit: the tiles already found count too.
        if (static_cast<int>(chain.size() + found.size()) >= max) continue;
        p->Selected();
        found.push_back(p);
    }
    // Goes through the chain in its own order: for A, B, C, D with the last link passing over A,
    // the result is A and D.
    for (Presenter* c : chain)
        if (Has(found, c)) return WordsUnderLine{true, {c, chain.back()}};
    return WordsUnderLine{false, std::move(found)};
}

// Takes the chain by value, fits in the tiles under its newest link, redraws the whole line and
// returns the chain the caller should now hold.
std::vector<Presenter*> GamePlayService::DrawLinesBetweenSelectedWords(std::vector<Presenter*> chain, Color color,
                                                                       int max) {
    if (chain.empty()) return chain;
    if (chain.size() == 1) {
        chain[0]->Selected();
        DrawLineBetweenWords(ToScreen(chain[0]->GetTransform().GetPosition()), color);
        return chain;
    }
    if (_context.signalBus) _context.signalBus->Fire<sig::LineRendererSignal::Clear>();
    Presenter* p = chain[chain.size() - 2];
    Presenter* q = chain.back();
    auto pair = GetShortestDistanceBetweenWords(p, q);
    std::vector<Presenter*> inserted;
    if (!pair.empty()) {
        WordsUnderLine scan = FindWordsUnderLine(pair.front(), pair.back(), chain, max, p, q);
        if (scan.ShouldClearSelection) {
            // The old tiles lose their selection before the chain shrinks to two, as those left
            // out could not be reached afterwards. The new pair has a different line, so it is
            // scanned again.
            for (Presenter* t : chain) t->Default();
            chain = scan.Words;
            auto again = GetShortestDistanceBetweenWords(chain[0], chain[1]);
            if (!again.empty())
                inserted = FindWordsUnderLine(again.front(), again.back(), chain, max, chain[0], chain[1]).Words;
        } else {
            inserted = std::move(scan.Words);
        }
    }
    // The found tiles belong between the last two: P, Q with X on the line becomes P, X, Q.
    chain.insert(chain.end() - 1, inserted.begin(), inserted.end());
    // The Clear above removed the earlier links, so each one is sent again and not just the
    // newest.
    for (size_t k = 0; k + 1 < chain.size(); ++k) {
        auto seg = GetShortestDistanceBetweenWords(chain[k], chain[k + 1]);
        if (!seg.empty()) DrawLinkThroughCentres(*chain[k], *chain[k + 1], color);
    }
    // Also restores tiles that a restart has just set back to default.
    for (Presenter* t : chain) t->Selected();
    return chain;
}

void GamePlayService::DrawBestLink(Presenter* a, Presenter* b, Color color) {
    auto links = GetAllDistanceBetweenWordsNewMechanic(a, b);
    FindWordsUnderLineWithCircle(links, {a, b});
    // A link is found whenever both tiles have anchors, even if others lie between, since a
    // blocked link serves as the fallback.
    if (GetShortestDistanceBetweenWordsNewMechanic(links)) DrawLinkThroughCentres(*a, *b, color);
}

// Rebuilds the chain pair by pair from free or blocked links and returns the tiles that really
// take part. With tutorialHand set the line is drawn but tile states stay as they are.
std::vector<Presenter*> GamePlayService::DrawLinesBetweenSelectedWordsNewMechanic(const std::vector<Presenter*>& chain,
                                                                                  Color color, int max,
                                                                                  bool tutorialHand, bool isBooster) {
    if (_context.signalBus) _context.signalBus->Fire<sig::LineRendererSignal::Clear>();
    if (chain.size() == 1) {
        if (chain[0]->CurrentState != WordState::Selected && !tutorialHand) chain[0]->Selected();
        return chain;
    }
    std::vector<Presenter*> result;
    auto select = [&](Presenter* t) {
        // Selected is called just on a change of state, so a redraw does not repeat it on tiles
        // already chosen.
        if (t->CurrentState != WordState::Selected && !tutorialHand) t->Selected();
    };
    for (size_t k = 0; k + 1 < chain.size(); ++k) {
        if (static_cast<int>(result.size()) >= max) continue;
        Presenter* a = chain[k];
        Presenter* b = chain[k + 1];
        _firstSecondWordsList = {a, b};
        auto links = GetAllDistanceBetweenWordsNewMechanic(a, b);
        FindWordsUnderLineWithCircle(links, _firstSecondWordsList);
        _withoutWordsOnDistance.clear();
        _containsWordsOnDistance.clear();
        for (auto& l : links)
            (l.WordPresenters().empty() ? _withoutWordsOnDistance : _containsWordsOnDistance).push_back(l);
        // One free link is enough to join the two directly, even when a shorter one runs over
        // other tiles.
        if (!_withoutWordsOnDistance.empty()) {
            if (GetShortestDistanceBetweenWordsNewMechanic(links)) DrawLinkThroughCentres(*a, *b, color);
            for (Presenter* t : {a, b}) {
                if (t->CurrentState != WordState::Selected && !isBooster && !tutorialHand) t->Selected();
                if (!Has(result, t)) result.push_back(t);
            }
            continue;
        }
        const auto* shortest = GetShortestDistanceBetweenWordsNewMechanic(links);
        if (!shortest) continue;
        // The tiles in the way join the chain between the two ends, in the order the line meets
        // them.
        _firstSecondWordsList.insert(_firstSecondWordsList.begin() + 1, shortest->WordPresenters().begin(),
                                     shortest->WordPresenters().end());
        for (Presenter* t : _firstSecondWordsList)
            if (!Has(result, t)) result.push_back(t);
        // With a limit of 4, A, B plus a link to C over X and Y gives A, B, X, Y, C and is cut to
        // A, B, X, Y, so the far end can drop out.
        if (static_cast<int>(result.size()) > max) result.resize(static_cast<size_t>(max));
        for (Presenter* t : result) select(t);
        // Draws from the start of the result, because the inserted tiles have changed which
        // neighbours are linked.
        for (size_t r = 0; r + 1 < result.size(); ++r) DrawBestLink(result[r], result[r + 1], color);
    }
    return result;
}

}  // namespace tessaline::game
