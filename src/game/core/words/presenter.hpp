#pragma once
// One word tile on the play field: shows a word, takes the look of its state and, as a group tile, carries a
// badge with the collected and total counts. Concrete kinds: WordPresenter, GarbageWordPresenter,
// QuoteWordPresenter.
//
// Scene layout (authored in the tile template, fields are object paths): anchor objects under `points` and
// `pointsNewControlMechanic`, a capsule hit shape on `collider`, the label `text`, the bubble image, the look
// objects and the badge. Tiles are pooled: Clear resets one for its next use and bumps its borrow generation,
// so a delayed look change started for a previous word never touches the tile's next word.
// Main loop only.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/signals/gameplay_signals.hpp"
#include "engine/di/deps.hpp"
#include "engine/physics2d/collider_2d.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/signals/subscription.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tween/sequence.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/core/words/presenter_services.hpp"
#include "game/core/words/word_types.hpp"

namespace tessaline::engine::anim {
class AnimationComponent;
}

namespace tessaline::game {

class GroupState;
class EventResourceComponent;
namespace indication {
class BlockedUI;
}

// A named anchor point of a tile.
struct AnchorPoint {
    std::string name;
    engine::scene::Vector3 position;  // world
};

class Presenter : public engine::scene::Component {
public:
    using Color = engine::scene::Color;
    using Vector2 = engine::scene::Vector2;

    static constexpr int AnimationDuration = 500;        // ms before a completed group is announced
    static constexpr int AnimationIncorrectDelay = 600;  // ms of the wrong look
    // The wrong-chain shake: a sideways wobble (reference units) that dies out over its length.
    static constexpr float ShakeAmplitude = 14.f;
    static constexpr float ShakeDuration = 0.36f;
    static constexpr float ShakeCycles = 3.f;
    // String table of the tile labels (key: the word's key in lower case).
    static constexpr const char* WordTable = "WordDatabase";

    // Authored.
    std::vector<engine::scene::SceneObject*> points;
    std::vector<engine::scene::SceneObject*> pointsNewControlMechanic;
    Vector2 defaultColliderSize{245, 85};
    Vector2 newMechanicColliderSize{257, 77};
    engine::physics2d::CapsuleCollider2D* capsuleCollider2D = nullptr;
    engine::ui::Text* text = nullptr;
    engine::ui::Image* backgroundImage = nullptr;
    engine::scene::SceneObject* winAnimationView = nullptr;
    engine::scene::SceneObject* backgroundview = nullptr;
    engine::scene::SceneObject* generalWordState = nullptr;
    engine::scene::SceneObject* disabledStateView = nullptr;
    engine::scene::SceneObject* heartBrokenAnimation = nullptr;
    engine::scene::SceneObject* collider = nullptr;
    game::GroupState* groupStateView = nullptr;
    // Clip player and its clip, played when a group tile fades out; without it the tile leaves at once.
    engine::anim::AnimationComponent* animation = nullptr;
    std::string animationClip = "fade";
    float animationDuration = 0.2f;
    engine::scene::SceneObject* outlineView = nullptr;
    EventResourceComponent* eventResourceComponent = nullptr;
    // Relays the end of the tile's clips (GameplaySignal.AnimationEnded); handed the bus when enabled.
    indication::BlockedUI* blockedUI = nullptr;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    using Dependencies =
        engine::di::Deps<engine::signals::SignalBus, app::content::GameplayWordConfig, field::IFieldRules,
                         field::IFieldTutorial, field::IFieldSave, field::ITileServices>;
    void Inject(std::shared_ptr<engine::signals::SignalBus> signalBus,
                std::shared_ptr<app::content::GameplayWordConfig> wordConfig, std::shared_ptr<field::IFieldRules> rules,
                std::shared_ptr<field::IFieldTutorial> tutorial, std::shared_ptr<field::IFieldSave> save,
                std::shared_ptr<field::ITileServices> tiles);
    const PresenterServices& Services() const { return _services; }

    // Properties.
    bool QuoteState = false;
    bool QuoteWord = false;
    std::string Word;
    bool GroupState = false;
    int CollectedWordsCount = 0;
    std::string Category;
    bool IsDisabled = false;
    int CollectedWordsFromGroup = 0;
    WordPresenterType PresenterType = WordPresenterType::DefaultBubble;
    bool IsTrashCan = false;
    bool IsEvent = false;
    WordState CurrentState = WordState::Default;
    // Fades started by this tile (they die with its object).
    std::vector<engine::tween::SequencePtr> Sequences;
    Color CategoryColor = Color::Clear();
    levels::LevelType LevelType = levels::LevelType::Default;

    // The label's text: the "WordDatabase" entry in the selected language (re-read when it changes), the key
    // when the table has none, the stored word in bonus levels.
    const std::string& LocalizedWord() const;
    // Anchors of the control logic in use (new logic: pointsNewControlMechanic), with world positions.
    std::vector<AnchorPoint> Points() const;
    std::vector<AnchorPoint> PointsFor(bool newControlLogic) const;
    engine::physics2d::CapsuleCollider2D* CapsuleCollider2D() const { return capsuleCollider2D; }
    Color CategoryColorProp() const { return CategoryColor; }
    // Changes with every Clear (each borrow from a pool).
    unsigned BorrowGeneration() const { return _generation; }

    // Virtual operations.
    virtual void Initialize(const WordInit& init);
    virtual engine::tasks::Task<void> GroupView(int collectedWordsCount, int wordsGroupCount, bool playSFX, bool broom);
    virtual void Disabled();
    virtual void Clear();
    virtual void SetState(WordState state);
    virtual void SetUpWinAnimation();

    // State colours; throws InvalidOperationException "{0} presenter state is not implemented!" for a state
    // outside the table.
    ColorState GetPresenterColors(WordState state) const;
    void Default();
    void Selected();
    void Booster();
    engine::tasks::Task<void> Incorrect();
    engine::tasks::Task<void> Group(int collected, int total);
    void AnimationDisabled();
    void PlayEnableStateAnimation();
    // Completes the fades in Sequences (they jump to their end) and forgets them.
    void CompleteFades();
    void PlayIncorrectAnimation();
    // Wobbles the tile's look sideways for ShakeDuration (started by Incorrect).
    void PlayShake();
    // Moves the tile's look (bubble, label, badge, marks) by an offset in the tile's own units; the tile's
    // place in its row and its hit shape stay. Clear puts the look back.
    void SetLookOffset(engine::scene::Vector2 offset);
    void SetTrashCan();
    void SetColliderState(bool on);
    void SetOutlineState(bool on);
    void SetUpEventView();
    void ClearEventValue();

protected:
    void OnEnable() override;
    void OnDisable() override;

    // Shows or hides an optional look object.
    static void Show(engine::scene::SceneObject* o, bool on) {
        if (o) o->SetActive(on);
    }
    void ApplyColors(const ColorState& colors);
    std::string LookUpWord(const std::string& key) const;
    void RefreshLabel();
    // Shrinks the label's font (to MinLabelScale of the authored size at most) until its widest word fits and
    // its wrapped lines fit the label's height.
    void FitLabel();
    static constexpr float MinLabelScale = 0.6f;
    float _labelFontSize = 0;  // the authored size, taken at the first fit
    const app::content::GameplayWordConfig& WordConfig() const;

    PresenterServices _services;
    std::string _label;
    std::string _labelKey;       // table entry; empty: no lookup
    std::string _labelFallback;  // shown when the lookup gives nothing
    unsigned _generation = 0;
    engine::signals::Subscription _hideHeart, _localeChanged;
    engine::tween::TweenPtr _shake;
    void StopShake();
    std::vector<std::pair<engine::scene::RectTransform*, engine::scene::Vector2>> _look;  // parts, their places
};

// Tiles in signal payloads: the tile a payload names (null when it is gone or not a tile), and the payload
// list of tiles, in order.
Presenter* AsPresenter(const app::signals::PresenterPtr& tile);
app::signals::PresenterList ToPresenterList(const std::vector<Presenter*>& tiles);

// The plain word tile; its fades pause while the tutorial hides its hand.
class WordPresenter : public Presenter {
public:
    void SetupCategoryColor(Color color) { CategoryColor = color; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::signals::Subscription _hideHand;
};

}  // namespace tessaline::game
