#pragma once
// GamePlayService: field queries, the geometry of connectable pairs and the selection line over the scene's
// own layout and hit shapes.
//
// Geometry: a tile's anchors are named child objects (Presenter::Points); distances are measured in screen
// space through the scene's main camera; probes are 31 samples along a link: point probes (old control
// logic) or circles of Radius (new logic) against the enabled 2D hit shapes. A shape belongs to the nearest
// Presenter up its parents.
//
// FindAllMatchingWords under the new logic only needs to know whether some anchor link of a pair is clean, so
// it stops at the first clean link and the first foreign tile, and probes only the shapes whose bounds reach
// the link; FindAllMatchingWordsReference is the literal scan that keeps every probe, and both give the same
// map (up to the 10-shape buffer of a single probe, which field layouts never fill). The quick search keeps
// each pair's answer for the next search: a clean pair with the link found clean, a blocked pair with the
// shape that blocks each link. A pair is searched again only when its tiles' anchors moved, a changed shape
// (added, removed, moved or passed to another tile) comes within reach of its clean link, or the shape
// blocking one of its links changed. Fields with hit shapes other than capsules are searched whole.
// Main loop only.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/content/level_records.hpp"
#include "app/content/presentation_configs.hpp"
#include "app/save/level_progress.hpp"
#include "engine/physics2d/collider_2d.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"
#include "game/core/field/all_distance_between_words.hpp"
#include "game/core/field/i_game_play_service.hpp"
#include "game/core/field/quick_pair_search.hpp"

namespace tessaline::engine::scene {
class Scene;
}
namespace tessaline::engine::ui {
class Camera;
}

namespace tessaline::game {

struct GamePlayServiceContext {
    std::shared_ptr<engine::signals::SignalBus> signalBus;
    // The loaded level (ILevelLoader); null when none is loaded.
    std::function<levels::LevelInfoPtr()> currentLevel;
    // The saved progress of the current default level when it is valid (User.HasLevelProgress), else null.
    std::function<std::shared_ptr<app::save::LevelProgress>()> levelProgress;
    std::shared_ptr<const app::content::ColorCategoryConfig> colorCategoryConfig;
    // TutorialSignals.SkipTutorial: marks the first tutorial finished (User.IsTutorialFinished).
    std::function<void()> onSkipTutorial;
};

class GamePlayService : public IGamePlayService {
public:
    static constexpr float Radius = 0.03f;
    static constexpr int SamplesOnLine = 31;
    static constexpr int CircleBufferSize = 10;

    explicit GamePlayService(GamePlayServiceContext context);

    // The scene whose hit shapes are probed; its main camera is taken for projections.
    void SetScene(engine::scene::Scene& scene);

    const MatchingWordsMap& AllMatchingWords() const override { return _allMatchingWords; }
    void SetAllMatchingWords(MatchingWordsMap map) override { _allMatchingWords = std::move(map); }
    void SetUpRows(const std::vector<Row*>& rows) override { _rows = rows; }
    void FinishedGame() override;
    CategoryCounts GetAllCategoriesFromLevel() override;
    std::vector<Row*> GettingEnableRows(const std::vector<Row*>& rows) override;
    int GetCategoriesAmountFromLevel() override;
    std::vector<Presenter*> GettingEnabledWordPresenters(const std::vector<Row*>& rows) override;
    void FindAllMatchingWords(const std::vector<Presenter*>& tiles, bool newControlLogic) override;
    std::vector<std::string> GettingEnabledCategories() override;
    app::save::OrderedMap<engine::scene::Color> GetGroupedCategoriesAndColors() override;
    std::vector<Presenter*> DrawLinesBetweenSelectedWords(std::vector<Presenter*> chain, engine::scene::Color color,
                                                          int maxSelectedElementsInChair) override;
    std::vector<Presenter*> DrawLinesBetweenSelectedWordsNewMechanic(const std::vector<Presenter*>& chain,
                                                                     engine::scene::Color color,
                                                                     int maxSelectedElementsInChair, bool tutorialHand,
                                                                     bool isBooster) override;
    void DrawLinesBetweenSelectedWords(const std::vector<Presenter*>& chain, engine::scene::Color color) override;
    app::save::OrderedMap<std::vector<Presenter*>> FindAllMatchingWords(const std::vector<Presenter*>& tiles,
                                                                        float maxMatchingDistance) override;
    app::save::OrderedMap<std::vector<std::vector<Presenter*>>> FindAllMatchingWordsByCategories(
        const std::vector<Presenter*>& tiles, const std::vector<std::string>& categories) override;
    void FinalizeSetup(const std::vector<Row*>& createdRowsWithWordPresenter,
                       const WordsWithCategory& wordsWithCategory) override;

    // The literal search (every probe of every link); same result as FindAllMatchingWords.
    void FindAllMatchingWordsReference(const std::vector<Presenter*>& tiles, bool newControlLogic);
    // What the last quick search (new logic) did: pairs answered from the previous search and pairs searched.
    struct PairSearchStats {
        size_t kept = 0;
        std::vector<std::pair<Presenter*, Presenter*>> searched;
    };
    const PairSearchStats& LastPairSearch() const { return _pairStats; }
    // Drops the kept pair answers: the next quick search searches every pair.
    void ForgetPairAnswers() {
        _pairAnswers.clear();
        _pairShapes.clear();
    }

    // Geometry, public for the field tests.
    std::vector<engine::scene::Vector3> GetShortestDistanceBetweenWords(Presenter* previous, Presenter* next);
    static std::vector<engine::scene::Vector3> GetRandomPointsOnLine(engine::scene::Vector3 start,
                                                                     engine::scene::Vector3 end);
    std::vector<Presenter*> FindWordsUnderLine(engine::scene::Vector3 start, engine::scene::Vector3 end,
                                               const std::vector<Presenter*>& excluded);
    std::vector<AllDistanceBetweenWords> GetAllDistanceBetweenWordsNewMechanic(Presenter* first, Presenter* second);
    std::vector<AllDistanceBetweenWords>& FindWordsUnderLineWithCircle(std::vector<AllDistanceBetweenWords>& links,
                                                                       const std::vector<Presenter*>& excluded);
    const AllDistanceBetweenWords* GetShortestDistanceBetweenWordsNewMechanic(
        const std::vector<AllDistanceBetweenWords>& links, std::vector<size_t>* order = nullptr);
    Presenter* GetCachedPresenter(engine::physics2d::Collider2D* shape);
    // Old logic's chain scan of one link.
    WordsUnderLine FindWordsUnderLine(engine::scene::Vector3 start, engine::scene::Vector3 end,
                                      const std::vector<Presenter*>& chain, int maxSelectedElementsInChair,
                                      Presenter* first, Presenter* second);

private:
    engine::scene::Vector3 ToScreen(engine::scene::Vector3 world) const;
    float ScreenDistance(engine::scene::Vector3 a, engine::scene::Vector3 b) const;
    Presenter* PointProbe(engine::scene::Vector2 point);
    void DrawLineBetweenWords(engine::scene::Vector3 screenPoint, engine::scene::Color color);
    void DrawLinkThroughCentres(const Presenter& a, const Presenter& b, engine::scene::Color color);
    void DrawLineBetweenWords(engine::scene::Vector3 firstWorld, engine::scene::Vector3 lastWorld,
                              engine::scene::Color color);
    void DrawBestLink(Presenter* a, Presenter* b, engine::scene::Color color);
    std::shared_ptr<app::save::LevelProgress> Progress() const;

    GamePlayServiceContext _context;
    engine::scene::Scene* _scene = nullptr;
    engine::ui::Camera* _camera = nullptr;
    std::vector<engine::scene::Vector3> _shortestDistanceBetweenWords;
    std::vector<AllDistanceBetweenWords> _withoutWordsOnDistance, _containsWordsOnDistance;
    std::unordered_map<engine::physics2d::Collider2D*, Presenter*> _presenterCache;
    std::vector<Row*> _rows;
    std::vector<Presenter*> _firstSecondWordsList;
    MatchingWordsMap _allMatchingWords;
    engine::signals::Subscription _skipTutorial;

    // The pair answers kept between quick searches (see above).
    struct PresenterPairHash {
        size_t operator()(const std::pair<Presenter*, Presenter*>& p) const noexcept {
            return std::hash<Presenter*>()(p.first) * 31u ^ std::hash<Presenter*>()(p.second);
        }
    };
    std::vector<PairShape> _pairShapes;  // the capsules of the last quick search, by collider
    std::unordered_map<std::pair<Presenter*, Presenter*>, PairAnswer, PresenterPairHash> _pairAnswers;
    PairSearchStats _pairStats;
};

}  // namespace tessaline::game
